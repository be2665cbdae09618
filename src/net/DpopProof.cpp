/*
 * Builds and checks DPoP proofs as compact JWS strings: header, claims and signature, each
 * base64url-encoded without padding and joined by dots. The constructor makes the key and encodes
 * the header once, embedding the public point's x and y coordinates. MakeProof adds fresh claims
 * for each call and signs the text "header.claims". VerifyDpopProof walks the same path backwards:
 * it decodes the three parts, checks the header, the jwk and the claims, and checks the signature
 * last.
 */
#include "net/DpopProof.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "text/TextRoutines.h"
#include "platform/Es256.h"

namespace brisvane {
namespace {

// Byte length of one coordinate: the public point holds x and then y, and a signature is twice
// this long.
constexpr std::size_t kHalf = kEs256Half;

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Path of an absolute URL without query or fragment ("/" when it has none).
std::string_view UrlPath(std::string_view url) {
  std::size_t scheme = url.find("://");
  if (scheme != std::string_view::npos) {
    url.remove_prefix(scheme + 3);
    std::size_t slash = url.find_first_of("/?#");
    url = slash == std::string_view::npos ? std::string_view{} : url.substr(slash);
  }
  // Drops the query or fragment: "/a?b" → "/a". A URL without "://" is kept as it is, apart from
  // this cut.
  url = url.substr(0, url.find_first_of("?#"));
  return url.empty() ? std::string_view("/") : url;
}

}  // namespace

std::string Base64UrlEncode(std::string_view bytes) {
  std::string out;
  // Four characters for every three bytes, rounded up; no padding is ever added.
  out.reserve((bytes.size() * 4 + 2) / 3);
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  // Each whole group of three bytes gives four 6-bit indexes into kAlphabet.
  for (; i + 3 <= bytes.size(); i += 3) {
    unsigned v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One or two trailing bytes give two or three characters: the single byte 0x61 gives v =
  // 0x610000, then indexes 24 and 16, so "YQ".
  std::size_t rest = bytes.size() - i;
  if (rest == 1) {
    unsigned v = at(i) << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
  } else if (rest == 2) {
    unsigned v = (at(i) << 16) | (at(i + 1) << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
  }
  return out;
}

bool Base64UrlDecode(std::string_view text, std::string& bytes) {
  bytes.clear();
  // A length of 1 mod 4 leaves a last character with only 6 bits, which no byte count can produce.
  if (text.size() % 4 == 1) return false;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    int v = -1;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == '-')
      v = 62;
    else if (c == '_')
      v = 63;
    if (v < 0) return false;
    // Bits are gathered six at a time, and a byte is emitted whenever eight are held. High bits
    // shifted out of buffer are no longer needed, and the 2 or 4 bits left at the end are dropped
    // without a check.
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  return true;
}

std::string NewUuidV4() {
  std::string b = SystemRandomBytes(16);
  // These two lines index bytes 6 and 8, so they rely on SystemRandomBytes returning all 16 bytes.
  b[6] = static_cast<char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < b.size(); ++i) {
    // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 hex layout.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    auto c = static_cast<unsigned char>(b[i]);
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

struct DpopProof::Key {
  Es256Key pair;
};

// The UUID is made once per object and goes into the claims of every proof this object makes.
DpopProof::DpopProof() : m_key(std::make_unique<Key>()), m_uuid(NewUuidV4()) {
  const auto& point = m_key->pair.PublicPoint();
  auto part = [&](std::size_t offset) {
    return Base64UrlEncode(
        std::string_view(reinterpret_cast<const char*>(point.data()) + offset, kHalf));
  };
  // The header JSON is built by hand. This needs no escaping because base64url output holds only
  // letters, digits, '-' and '_'.
  std::string header = R"({"typ":"dpop+jwt","alg":"ES256","jwk":{"crv":"P-256","kty":"EC","x":")" +
                       part(0) + R"(","y":")" + part(kHalf) + R"("}})";
  m_encodedHeader = Base64UrlEncode(header);
}

DpopProof::~DpopProof() = default;

std::string DpopProof::MakeProof(std::string_view method, std::string_view url) const {
  // iat is whole seconds since the epoch.
  auto iat = std::chrono::duration_cast<std::chrono::seconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count();
  // url and method are escaped because they come from the caller; jti and m_uuid are hex and
  // dashes only.
  std::string claims = "{\"iat\":" + std::to_string(iat) + ",\"jti\":\"" + NewUuidV4() +
                       "\",\"htu\":\"" + JsonEscape(url) + "\",\"htm\":\"" + JsonEscape(method) +
                       "\",\"uuid\":\"" + m_uuid + "\"}";
  std::string input = m_encodedHeader + "." + Base64UrlEncode(claims);

  std::string signature;
  {
    // Only the signing runs under the lock; building the claims and encoding them read no shared
    // mutable state.
    std::lock_guard lock(m_mutex);
    signature = m_key->pair.Sign(input);
  }
  return input + "." + Base64UrlEncode(signature);
}

DpopCheck VerifyDpopProof(std::string_view proof, std::string_view method, std::string_view path) {
  auto fail = [](std::string reason) { return DpopCheck{false, std::move(reason)}; };
  std::size_t dot1 = proof.find('.');
  // A proof must contain exactly two dots, so it has exactly three parts.
  std::size_t dot2 = dot1 == std::string_view::npos ? dot1 : proof.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos || proof.find('.', dot2 + 1) != std::string_view::npos) {
    return fail("not a compact JWS");
  }
  std::string headerText;
  std::string claimsText;
  std::string signature;
  if (!Base64UrlDecode(proof.substr(0, dot1), headerText) ||
      !Base64UrlDecode(proof.substr(dot1 + 1, dot2 - dot1 - 1), claimsText) ||
      !Base64UrlDecode(proof.substr(dot2 + 1), signature)) {
    return fail("not base64url");
  }
  nlohmann::json header = nlohmann::json::parse(headerText, nullptr, false);
  nlohmann::json claims = nlohmann::json::parse(claimsText, nullptr, false);
  // Parsing with exceptions off yields a discarded value for bad text, and that fails the
  // is_object test.
  if (!header.is_object() || !claims.is_object()) return fail("not JSON");
  // A missing or non-string member reads as empty, so it fails each equality check that follows.
  auto text = [](const nlohmann::json& j, const char* key) -> std::string {
    auto it = j.find(key);
    return (it != j.end() && it->is_string()) ? it->get<std::string>() : std::string();
  };
  if (text(header, "typ") != "dpop+jwt" || text(header, "alg") != "ES256") {
    return fail("wrong typ or alg");
  }
  auto jwk = header.find("jwk");
  if (jwk == header.end() || !jwk->is_object() || text(*jwk, "kty") != "EC" ||
      text(*jwk, "crv") != "P-256") {
    return fail("wrong jwk");
  }
  std::string x;
  std::string y;
  if (!Base64UrlDecode(text(*jwk, "x"), x) || !Base64UrlDecode(text(*jwk, "y"), y) ||
      x.size() != kHalf || y.size() != kHalf) {
    return fail("wrong jwk coordinates");
  }
  // The signature must be the raw r and s values joined, 2 * kHalf bytes.
  if (signature.size() != 2 * kHalf) return fail("wrong signature size");
  if (text(claims, "htm") != method) return fail("htm does not match");
  // Only paths are compared, so the same path with a different host or query still matches.
  if (UrlPath(text(claims, "htu")) != UrlPath(path)) return fail("htu does not match");
  // jti only has to be present, and iat is not checked at all.
  if (text(claims, "jti").empty()) return fail("no jti");

  // The signed bytes are the proof text as received, up to the second dot, not a re-encoding of
  // the parsed JSON.
  switch (Es256Verify(x + y, signature, proof.substr(0, dot2))) {
    case Es256Verdict::Valid:
      break;
    case Es256Verdict::BadSignature:
      return fail("bad signature");
    case Es256Verdict::BadKey:
      return fail("jwk is not a P-256 point");
    case Es256Verdict::CryptoFailure:
      return fail("crypto failure");
  }
  return DpopCheck{true, {}};
}

}  // namespace brisvane
