// DPoP proofs: their form, and that the edition's ES256 verifier (OpenSSL or
// CNG) accepts them against their own jwk while a changed proof fails.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "net/DpopProof.h"

namespace brisvane {
namespace {

// Holds the three dot-separated segments of a proof, still in base64url text.
struct Parts {
  std::string header, claims, signature;  // encoded
};

// Takes the header up to the first dot, the claims up to the second, and the signature as
// everything after it.
Parts Split(const std::string& proof) {
  auto a = proof.find('.');
  auto b = proof.find('.', a + 1);
  return {proof.substr(0, a), proof.substr(a + 1, b - a - 1), proof.substr(b + 1)};
}

// A decoding failure is recorded without stopping the test, and parse then throws on text that is
// not JSON.
nlohmann::json Decode(const std::string& part) {
  std::string text;
  EXPECT_TRUE(Base64UrlDecode(part, text));
  return nlohmann::json::parse(text);
}

// Matches a lowercase version 4 UUID: the version digit is 4 and the variant digit is 8, 9, a or
// b.
const std::regex kUuidV4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

TEST(DpopProof, HasTheHeaderAndClaimsTheApiExpects) {
  DpopProof maker;
  const std::string url = "https://api.mercari.jp/master/get_item_brands";
  std::string proof = maker.MakeProof("GET", url);
  // Only the base64url alphabet and the two dots are allowed, so there are no "=", "+" or "/".
  EXPECT_EQ(
      proof.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_."),
      std::string::npos);
  Parts p = Split(proof);
  auto header = Decode(p.header);
  EXPECT_EQ(header["typ"], "dpop+jwt");
  EXPECT_EQ(header["alg"], "ES256");
  EXPECT_EQ(header["jwk"]["crv"], "P-256");
  EXPECT_EQ(header["jwk"]["kty"], "EC");
  std::string x, y, signature;
  ASSERT_TRUE(Base64UrlDecode(header["jwk"]["x"].get<std::string>(), x));
  ASSERT_TRUE(Base64UrlDecode(header["jwk"]["y"].get<std::string>(), y));
  ASSERT_TRUE(Base64UrlDecode(p.signature, signature));
  // P-256 coordinates are 32 bytes each, and the ES256 signature is r and s side by side, 64 bytes
  // in all.
  EXPECT_EQ(x.size(), 32u);
  EXPECT_EQ(y.size(), 32u);
  EXPECT_EQ(signature.size(), 64u);

  auto claims = Decode(p.claims);
  EXPECT_EQ(claims["htu"], url);
  EXPECT_EQ(claims["htm"], "GET");
  EXPECT_EQ(claims["uuid"], maker.DeviceUuid());
  EXPECT_TRUE(std::regex_match(claims["jti"].get<std::string>(), kUuidV4));
  EXPECT_TRUE(std::regex_match(maker.DeviceUuid(), kUuidV4));
  auto now = std::chrono::duration_cast<std::chrono::seconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count();
  // iat must lie within 5 seconds of the test's own clock.
  EXPECT_NEAR(claims["iat"].get<double>(), static_cast<double>(now), 5.0);

  // One key and device per object, a fresh jti per proof.
  auto again = Decode(Split(maker.MakeProof("GET", url)).claims);
  EXPECT_NE(again["jti"], claims["jti"]);
  EXPECT_EQ(again["uuid"], claims["uuid"]);
  // The header carries only the key, so it is the same for any method from one object; a new
  // object has a new key and a new device.
  EXPECT_EQ(Split(maker.MakeProof("POST", url)).header, p.header);
  DpopProof other;
  EXPECT_NE(Split(other.MakeProof("GET", url)).header, p.header);
  EXPECT_NE(other.DeviceUuid(), maker.DeviceUuid());
}

TEST(DpopProof, VerifiesAgainstItsOwnJwkAndNotWhenChanged) {
  DpopProof maker;
  DpopProof stranger;
  // The verifier is given only the path, so the scheme, host, port and query of the signed address
  // must not affect the check.
  const std::string url = "http://127.0.0.1:8080/items/get?id=m123";
  std::string proof = maker.MakeProof("GET", url);
  EXPECT_TRUE(VerifyDpopProof(proof, "GET", "/items/get").valid)
      << VerifyDpopProof(proof, "GET", "/items/get").reason;

  Parts p = Split(proof);
  auto claims = Decode(p.claims);
  claims["htm"] = "POST";
  std::string forgedClaims = Base64UrlEncode(claims.dump());
  std::string strangerHeader = Split(stranger.MakeProof("GET", url)).header;
  std::string flipped = p.signature;
  // Whatever character sits at index 10, it is replaced by a different one, so the signature
  // always changes.
  flipped[10] = flipped[10] == 'A' ? 'B' : 'A';

  // Each case must fail. A changed claim is checked against the old signature, and a stranger's
  // jwk against this key's signature. Dropping 4 characters leaves 3 bytes short of 64, and "+"
  // and "/" fall outside base64url.
  struct Case {
    const char* label;
    std::string proof, method, path;
  } cases[] = {
      {"other method", proof, "POST", "/items/get"},
      {"other path", proof, "GET", "/items/get_items"},
      {"claims changed after signing", p.header + "." + forgedClaims + "." + p.signature, "POST",
       "/items/get"},
      {"another key's jwk", strangerHeader + "." + p.claims + "." + p.signature, "GET",
       "/items/get"},
      {"signature changed", p.header + "." + p.claims + "." + flipped, "GET", "/items/get"},
      {"signature cut", p.header + "." + p.claims + "." + p.signature.substr(4), "GET",
       "/items/get"},
      {"two parts", p.header + "." + p.claims, "GET", "/items/get"},
      {"not base64url", p.header + "." + p.claims + ".a+b/", "GET", "/items/get"},
      {"empty", "", "GET", "/items/get"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(VerifyDpopProof(c.proof, c.method, c.path).valid) << c.label;
  }
}

TEST(DpopProof, ManyProofsFromSeveralThreadsAllVerify) {
  // About one signature half in 128 has a leading zero byte: enough proofs
  // here to cover the left padding.
  DpopProof maker;
  // Four threads share one maker and count failures at the same time, so the counter is atomic; 4
  // × 150 gives 600 proofs.
  std::atomic<int> bad{0};
  std::vector<std::thread> threads;
  threads.reserve(4);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 150; ++i) {
        std::string path = "/v2/entities:search/" + std::to_string(t);
        auto proof = maker.MakeProof("POST", "https://api.mercari.jp" + path);
        if (!VerifyDpopProof(proof, "POST", path).valid) ++bad;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(bad.load(), 0);
}

TEST(Base64Url, RoundTripsWithoutPadding) {
  // Lengths 0 to 3 cover every remainder of three-byte groups, and the embedded zero byte checks
  // that the length is kept and not cut at the null.
  for (const std::string& bytes : {std::string(), std::string("f"), std::string("fo"),
                                   std::string("foo"), std::string("\xFB\xFF\x00", 3)}) {
    std::string encoded = Base64UrlEncode(bytes);
    EXPECT_EQ(encoded.find_first_of("=+/"), std::string::npos);
    std::string decoded;
    ASSERT_TRUE(Base64UrlDecode(encoded, decoded));
    EXPECT_EQ(decoded, bytes);
  }
  // FB FF splits into the 6-bit groups 62, 63 and 60 (the last padded with zero bits), giving "-",
  // "_" and "8" with no "=" padding.
  EXPECT_EQ(Base64UrlEncode("\xFB\xFF"), "-_8");
  std::string out;
  // "=" is refused, and five characters cannot be valid, because a length of 1 mod 4 encodes no
  // whole byte.
  EXPECT_FALSE(Base64UrlDecode("ab=c", out));
  EXPECT_FALSE(Base64UrlDecode("abcde", out));
}

}  // namespace
}  // namespace brisvane
