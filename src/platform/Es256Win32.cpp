/*
 * Implements ES256 keys, signing, verification and random bytes with Windows CNG. The ECDSA P-256
 * and SHA-256 providers are each opened once per process and shared by every call. Each key and
 * hash handle made from them is held by a unique_ptr whose deleter releases it, so every early
 * return or throw frees it. The constructor generates and finalizes a key pair and exports its
 * public point once. Sign hashes the input and signs the 32-byte digest; Es256Verify rebuilds a
 * public blob from x || y, imports it and checks the digest against it.
 */
#include "platform/Es256.h"

#include <windows.h>
#include <bcrypt.h>

#include <cstring>
#include <stdexcept>

namespace brisvane {
namespace {

// A CNG status counts as success when it is not negative, so informational codes pass as well as
// zero.
bool Ok(NTSTATUS status) { return status >= 0; }

[[noreturn]] void CryptoFailure(const char* what) {
  throw std::runtime_error(std::string("ES256: ") + what);
}

struct AlgorithmCloser {
  void operator()(BCRYPT_ALG_HANDLE h) const noexcept { BCryptCloseAlgorithmProvider(h, 0); }
};
struct KeyDestroyer {
  void operator()(BCRYPT_KEY_HANDLE h) const noexcept { BCryptDestroyKey(h); }
};
struct HashDestroyer {
  void operator()(BCRYPT_HASH_HANDLE h) const noexcept { BCryptDestroyHash(h); }
};
using Algorithm = std::unique_ptr<void, AlgorithmCloser>;
using Key = std::unique_ptr<void, KeyDestroyer>;
using Hash = std::unique_ptr<void, HashDestroyer>;

// A null result is how a failed open is reported, so callers test the handle before use.
Algorithm OpenAlgorithm(LPCWSTR name) {
  BCRYPT_ALG_HANDLE raw = nullptr;
  if (!Ok(BCryptOpenAlgorithmProvider(&raw, name, nullptr, 0))) return nullptr;
  return Algorithm(raw);
}

// Provider handles may be shared between threads; each is opened once.
BCRYPT_ALG_HANDLE EcdsaP256() {
  // Static local initialization runs once even when threads race, but a failed open also stays
  // null for the life of the process, so every later call fails the same way.
  static const Algorithm algorithm = OpenAlgorithm(BCRYPT_ECDSA_P256_ALGORITHM);
  return algorithm.get();
}
BCRYPT_ALG_HANDLE Sha256() {
  static const Algorithm algorithm = OpenAlgorithm(BCRYPT_SHA256_ALGORITHM);
  return algorithm.get();
}

bool Digest(std::string_view input, unsigned char (&digest)[32]) {
  BCRYPT_HASH_HANDLE raw = nullptr;
  if (!Sha256() || !Ok(BCryptCreateHash(Sha256(), &raw, nullptr, 0, nullptr, 0, 0))) return false;
  Hash hash(raw);
  // The input is only read; the cast just fits the non-const parameter of the API.
  auto* data = reinterpret_cast<PUCHAR>(const_cast<char*>(input.data()));
  return Ok(BCryptHashData(raw, data, static_cast<ULONG>(input.size()), 0)) &&
         Ok(BCryptFinishHash(raw, digest, sizeof digest, 0));
}

// BCRYPT_ECCPUBLIC_BLOB: the blob header, then x and y.
struct PublicBlob {
  // The export is accepted only when the bytes written equal this whole struct, header plus 64
  // bytes, and cbKey is 32.
  BCRYPT_ECCKEY_BLOB header;
  unsigned char point[2 * kEs256Half];
};

}  // namespace

std::string SystemRandomBytes(std::size_t n) {
  std::string bytes(n, '\0');
  if (!Ok(BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(bytes.data()), static_cast<ULONG>(n),
                          BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    CryptoFailure("no random bytes");
  }
  return bytes;
}

struct Es256Key::Impl {
  Key key;
};

// m_impl is made first so that the key handle can be stored in it before finalizing. If a later
// step throws, the already-built m_impl is destroyed and the key with it.
Es256Key::Es256Key() : m_impl(std::make_unique<Impl>()) {
  BCRYPT_KEY_HANDLE raw = nullptr;
  if (!EcdsaP256() || !Ok(BCryptGenerateKeyPair(EcdsaP256(), &raw, 256, 0))) {
    CryptoFailure("cannot make a P-256 key");
  }
  m_impl->key.reset(raw);
  if (!Ok(BCryptFinalizeKeyPair(raw, 0))) CryptoFailure("cannot make a P-256 key");
  PublicBlob blob{};
  ULONG written = 0;
  if (!Ok(BCryptExportKey(raw, nullptr, BCRYPT_ECCPUBLIC_BLOB, reinterpret_cast<PUCHAR>(&blob),
                          sizeof blob, &written, 0)) ||
      written != sizeof blob || blob.header.cbKey != kEs256Half) {
    CryptoFailure("cannot read the public key");
  }
  std::memcpy(m_point.data(), blob.point, m_point.size());
}

// Defined here, where Impl is complete, so that the unique_ptr can destroy it.
Es256Key::~Es256Key() = default;

std::string Es256Key::Sign(std::string_view input) const {
  unsigned char digest[32];
  if (!Digest(input, digest)) CryptoFailure("cannot hash");
  // CNG gives the raw r || s that JWS wants.
  std::string signature(2 * kEs256Half, '\0');
  ULONG written = 0;
  // A null padding argument is what ECDSA takes. Any length other than 64 is treated as a failure,
  // so callers always get exactly r || s.
  if (!Ok(BCryptSignHash(m_impl->key.get(), nullptr, digest, sizeof digest,
                         reinterpret_cast<PUCHAR>(signature.data()),
                         static_cast<ULONG>(signature.size()), &written, 0)) ||
      written != signature.size()) {
    CryptoFailure("cannot sign");
  }
  return signature;
}

Es256Verdict Es256Verify(std::string_view point, std::string_view signature,
                         std::string_view input) {
  // Lengths are checked before any CNG call, so a short point is BadKey even when the signature is
  // also wrong.
  if (point.size() != 2 * kEs256Half) return Es256Verdict::BadKey;
  if (signature.size() != 2 * kEs256Half) return Es256Verdict::BadSignature;
  if (!EcdsaP256()) return Es256Verdict::CryptoFailure;
  PublicBlob blob{};
  blob.header.dwMagic = BCRYPT_ECDSA_PUBLIC_P256_MAGIC;
  blob.header.cbKey = kEs256Half;
  std::memcpy(blob.point, point.data(), point.size());
  BCRYPT_KEY_HANDLE raw = nullptr;
  if (!Ok(BCryptImportKeyPair(EcdsaP256(), nullptr, BCRYPT_ECCPUBLIC_BLOB, &raw,
                              reinterpret_cast<PUCHAR>(&blob), sizeof blob, 0))) {
    return Es256Verdict::BadKey;
  }
  Key key(raw);
  unsigned char digest[32];
  if (!Digest(input, digest)) return Es256Verdict::CryptoFailure;
  auto* sig = reinterpret_cast<PUCHAR>(const_cast<char*>(signature.data()));
  // Any failing status counts as BadSignature here; CryptoFailure covers only a missing provider
  // or a failed hash.
  return Ok(BCryptVerifySignature(raw, nullptr, digest, sizeof digest, sig,
                                  static_cast<ULONG>(signature.size()), 0))
             ? Es256Verdict::Valid
             : Es256Verdict::BadSignature;
}

}  // namespace brisvane
