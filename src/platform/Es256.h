#pragma once
// ES256 (ECDSA over P-256 with SHA-256) and the system's random bytes: the
// crypto the DPoP proofs need, one backend per edition (OpenSSL on Linux,
// CNG on Windows). Signatures are the raw r || s of JWS, 32 bytes each.
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace brisvane {

inline constexpr std::size_t kEs256Half = 32;  // bytes of r, s, x and y

// n bytes from the system's secure random source. Throws std::runtime_error
// when the source fails.
std::string SystemRandomBytes(std::size_t n);

// A P-256 key pair made by the constructor. Throws std::runtime_error when the
// crypto library fails. Not safe for concurrent Sign calls.
class Es256Key {
 public:
  Es256Key();
  ~Es256Key();
  Es256Key(const Es256Key&) = delete;
  Es256Key& operator=(const Es256Key&) = delete;

  // The public point's coordinates, x then y.
  const std::array<unsigned char, 2 * kEs256Half>& PublicPoint() const { return m_point; }
  // Raw r || s over the SHA-256 of input.
  std::string Sign(std::string_view input) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  std::array<unsigned char, 2 * kEs256Half> m_point{};
};

enum class Es256Verdict { Valid, BadSignature, BadKey, CryptoFailure };

// Checks a raw r || s signature against the point x || y (64 bytes each).
Es256Verdict Es256Verify(std::string_view point, std::string_view signature,
                         std::string_view input);

}  // namespace brisvane
