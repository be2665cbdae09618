/*
 * Makes and checks DPoP proofs: compact JWS tokens signed with ES256 over a P-256 key. Each
 * DpopProof makes its own key pair and a fixed uuid when it is constructed, and it encodes the
 * header with the public key as a JWK just once. MakeProof adds fresh claims for each request
 * (time, a new jti, method and URL) and signs header.claims under a mutex. It then turns OpenSSL's
 * DER signature into the raw r||s that JWS uses. VerifyDpopProof reverses every step: it splits
 * the token, checks header and claims, rebuilds the key from the JWK and re-encodes r||s as DER
 * for OpenSSL's verifier. The unpadded base64url coder and the version 4 UUID maker serve both
 * directions.
 */
#include "engine/DpopProof.h"

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>

#include <array>
#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/Unicommon.h"

namespace brisvane {
namespace {

// These deleters let unique_ptr release each OpenSSL object on every early return and on every
// CryptoFailure throw.
struct PkeyFree {
  void operator()(EVP_PKEY* p) const noexcept { EVP_PKEY_free(p); }
};
struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* p) const noexcept { EVP_PKEY_CTX_free(p); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* p) const noexcept { EVP_MD_CTX_free(p); }
};
struct SigFree {
  void operator()(ECDSA_SIG* p) const noexcept { ECDSA_SIG_free(p); }
};
struct BnFree {
  void operator()(BIGNUM* p) const noexcept { BN_free(p); }
};
struct ParamBldFree {
  void operator()(OSSL_PARAM_BLD* p) const noexcept { OSSL_PARAM_BLD_free(p); }
};
struct ParamFree {
  void operator()(OSSL_PARAM* p) const noexcept { OSSL_PARAM_free(p); }
};
struct OpenSslFree {
  void operator()(unsigned char* p) const noexcept { OPENSSL_free(p); }
};

using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;
using SigPtr = std::unique_ptr<ECDSA_SIG, SigFree>;
using BnPtr = std::unique_ptr<BIGNUM, BnFree>;

// P-256 scalars and coordinates are 256 bits, which is 32 bytes. An uncompressed point is 1 + 64
// bytes and a raw signature is 64 bytes.
constexpr std::size_t kHalf = 32;  // bytes of r, s, x and y on P-256

// Failures while making a proof throw, because the caller has no proof to send. Verification
// returns a DpopCheck instead.
[[noreturn]] void CryptoFailure(const char* what) {
  throw std::runtime_error(std::string("DPoP: ") + what);
}

// This is the base64url alphabet: '-' and '_' take the place of '+' and '/'.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string RandomBytes(std::size_t n) {
  std::string bytes(n, '\0');
  // RAND_bytes takes an int length. Callers here ask for 16 bytes.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(n)) != 1) {
    CryptoFailure("no random bytes");
  }
  return bytes;
}

// Path of an absolute URL without query or fragment ("/" when it has none).
std::string_view UrlPath(std::string_view url) {
  // Without "://" the text is taken as a path already, such as "/p?q".
  std::size_t scheme = url.find("://");
  if (scheme != std::string_view::npos) {
    url.remove_prefix(scheme + 3);
    std::size_t slash = url.find_first_of("/?#");
    url = slash == std::string_view::npos ? std::string_view{} : url.substr(slash);
  }
  url = url.substr(0, url.find_first_of("?#"));
  return url.empty() ? std::string_view("/") : url;
}

}  // namespace

std::string Base64UrlEncode(std::string_view bytes) {
  std::string out;
  // Unpadded output needs ceil(4n/3) characters. For n = 2 that is (8+2)/3 = 3.
  out.reserve((bytes.size() * 4 + 2) / 3);
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  for (; i + 3 <= bytes.size(); i += 3) {
    unsigned v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  std::size_t rest = bytes.size() - i;
  // One leftover byte gives two characters and two give three; no '=' padding is written. "M"
  // (0x4D) yields indexes 19 and 16, which encode as "TQ".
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
  // A single trailing character carries only 6 bits, which is less than one byte, so no unpadded
  // encoding ends that way.
  if (text.size() % 4 == 1) return false;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    int v = -1;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '-') v = 62;
    else if (c == '_') v = 63;
    if (v < 0) return false;
    // Bits above the ones still pending may shift out of the unsigned buffer. That is harmless,
    // because each byte is taken from just the 8 bits above the remaining count.
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    // After each character, fewer than 8 bits stay pending. Leftover bits at the end are dropped
    // without being checked.
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  return true;
}

std::string NewUuidV4() {
  std::string b = RandomBytes(16);
  // The high nibble of byte 6 becomes 4, and that hex digit leads the third group.
  b[6] = static_cast<char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < b.size(); ++i) {
    // Hyphens go before bytes 4, 6, 8 and 10, giving the 8-4-4-4-12 hex layout.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    auto c = static_cast<unsigned char>(b[i]);
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

struct DpopProof::Key {
  PkeyPtr pkey;
};

DpopProof::DpopProof() : m_key(std::make_unique<Key>()), m_uuid(NewUuidV4()) {
  // Each DpopProof gets a new key, so every proof from one object names the same JWK.
  m_key->pkey.reset(EVP_EC_gen("P-256"));
  if (!m_key->pkey) CryptoFailure("cannot make a P-256 key");
  // The public point, uncompressed: 04 || x || y.
  std::array<unsigned char, 1 + 2 * kHalf> point{};
  std::size_t length = 0;
  // The encoded public key must be exactly 65 bytes and must start with 0x04. A compressed point
  // or any other length is refused.
  if (EVP_PKEY_get_octet_string_param(m_key->pkey.get(), OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY,
                                      point.data(), point.size(), &length) != 1 ||
      length != point.size() || point[0] != 0x04) {
    CryptoFailure("cannot read the public key");
  }
  auto part = [&](std::size_t offset) {
    return Base64UrlEncode(
        std::string_view(reinterpret_cast<const char*>(point.data()) + offset, kHalf));
  };
  // The header text is fixed for the life of the object, so it is encoded once here and reused by
  // each MakeProof.
  std::string header = R"({"typ":"dpop+jwt","alg":"ES256","jwk":{"crv":"P-256","kty":"EC","x":")" +
                       part(1) + R"(","y":")" + part(1 + kHalf) + R"("}})";
  m_encodedHeader = Base64UrlEncode(header);
}

DpopProof::~DpopProof() = default;

std::string DpopProof::MakeProof(std::string_view method, std::string_view url) const {
  auto iat = std::chrono::duration_cast<std::chrono::seconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count();
  // iat is Unix seconds. The method and URL pass through JsonEscape because they go inside JSON
  // strings, while iat, the UUIDs and m_uuid need no escaping.
  std::string claims = "{\"iat\":" + std::to_string(iat) + ",\"jti\":\"" + NewUuidV4() +
                       "\",\"htu\":\"" + JsonEscape(url) + "\",\"htm\":\"" + JsonEscape(method) +
                       "\",\"uuid\":\"" + m_uuid + "\"}";
  std::string input = m_encodedHeader + "." + Base64UrlEncode(claims);

  std::string der;
  {
    // The lock serialises signing with the one shared key across concurrent calls of this const
    // method.
    std::lock_guard lock(m_mutex);
    MdCtxPtr ctx(EVP_MD_CTX_new());
    std::size_t size = 0;
    // The first EVP_DigestSign has no output buffer and only reports the largest size the
    // signature can have.
    if (!ctx ||
        EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, m_key->pkey.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &size,
                       reinterpret_cast<const unsigned char*>(input.data()), input.size()) != 1) {
      CryptoFailure("cannot sign");
    }
    der.resize(size);
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(der.data()), &size,
                       reinterpret_cast<const unsigned char*>(input.data()), input.size()) != 1) {
      CryptoFailure("cannot sign");
    }
    // DER signatures vary in length, so the string is trimmed to the size the second call actually
    // wrote.
    der.resize(size);
  }
  // JWS wants the raw r || s, each half left-padded to 32 bytes, not DER.
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  SigPtr sig(d2i_ECDSA_SIG(nullptr, &p, static_cast<long>(der.size())));
  if (!sig) CryptoFailure("bad signature encoding");
  std::array<unsigned char, 2 * kHalf> raw{};
  // BN_bn2binpad left-pads with zeros, so a short r or s still fills exactly 32 bytes.
  if (BN_bn2binpad(ECDSA_SIG_get0_r(sig.get()), raw.data(), kHalf) != kHalf ||
      BN_bn2binpad(ECDSA_SIG_get0_s(sig.get()), raw.data() + kHalf, kHalf) != kHalf) {
    CryptoFailure("bad signature size");
  }
  return input + "." +
         Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
}

DpopCheck VerifyDpopProof(std::string_view proof, std::string_view method, std::string_view path) {
  auto fail = [](std::string reason) { return DpopCheck{false, std::move(reason)}; };
  std::size_t dot1 = proof.find('.');
  std::size_t dot2 = dot1 == std::string_view::npos ? dot1 : proof.find('.', dot1 + 1);
  // A compact JWS has exactly two dots. A missing dot or a third dot is refused.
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
  // Parsing with exceptions off gives a discarded value on bad JSON, which fails the is_object
  // test.
  nlohmann::json header = nlohmann::json::parse(headerText, nullptr, false);
  nlohmann::json claims = nlohmann::json::parse(claimsText, nullptr, false);
  if (!header.is_object() || !claims.is_object()) return fail("not JSON");
  // A missing key or a non-string value reads as empty text, so it fails every comparison below.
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
  if (signature.size() != 2 * kHalf) return fail("wrong signature size");
  if (text(claims, "htm") != method) return fail("htm does not match");
  // Only the paths are compared, so scheme, host, query and fragment never decide a match.
  if (UrlPath(text(claims, "htu")) != UrlPath(path)) return fail("htu does not match");
  if (text(claims, "jti").empty()) return fail("no jti");

  // The key from the jwk.
  std::string point = "\x04" + x + y;
  std::unique_ptr<OSSL_PARAM_BLD, ParamBldFree> build(OSSL_PARAM_BLD_new());
  if (!build ||
      OSSL_PARAM_BLD_push_utf8_string(build.get(), OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0) != 1 ||
      OSSL_PARAM_BLD_push_octet_string(build.get(), OSSL_PKEY_PARAM_PUB_KEY, point.data(),
                                       point.size()) != 1) {
    return fail("crypto failure");
  }
  std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(build.get()));
  PkeyCtxPtr fromData(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
  EVP_PKEY* rawKey = nullptr;
  // EVP_PKEY_fromdata fails when the parameters do not form a usable P-256 public key.
  if (!params || !fromData || EVP_PKEY_fromdata_init(fromData.get()) != 1 ||
      EVP_PKEY_fromdata(fromData.get(), &rawKey, EVP_PKEY_PUBLIC_KEY, params.get()) != 1) {
    return fail("jwk is not a P-256 point");
  }
  PkeyPtr key(rawKey);

  // Raw r || s back to DER for the verifier.
  const auto* s = reinterpret_cast<const unsigned char*>(signature.data());
  BnPtr r(BN_bin2bn(s, kHalf, nullptr));
  BnPtr sv(BN_bin2bn(s + kHalf, kHalf, nullptr));
  SigPtr sig(ECDSA_SIG_new());
  if (!r || !sv || !sig || ECDSA_SIG_set0(sig.get(), r.get(), sv.get()) != 1) {
    return fail("crypto failure");
  }
  // ECDSA_SIG_set0 took r and s only because it succeeded. Releasing them here prevents a double
  // free.
  r.release();  // owned by sig now
  sv.release();
  unsigned char* derRaw = nullptr;
  // With a null output pointer, i2d allocates the DER buffer, and OPENSSL_free releases it through
  // der.
  int derSize = i2d_ECDSA_SIG(sig.get(), &derRaw);
  std::unique_ptr<unsigned char, OpenSslFree> der(derRaw);
  if (derSize <= 0) return fail("crypto failure");

  // The signed input is the header and claims text as sent, up to the second dot.
  std::string_view input = proof.substr(0, dot2);
  MdCtxPtr ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) {
    return fail("crypto failure");
  }
  if (EVP_DigestVerify(ctx.get(), der.get(), static_cast<std::size_t>(derSize),
                       reinterpret_cast<const unsigned char*>(input.data()), input.size()) != 1) {
    return fail("bad signature");
  }
  return DpopCheck{true, {}};
}

}  // namespace brisvane
