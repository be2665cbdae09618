/*
 * Makes P-256 keys and ES256 signatures in the raw JWS layout, with OpenSSL behind an Impl. The
 * constructor keeps the public point as x || y without its 04 prefix. Sign turns OpenSSL's DER
 * signature into r || s, and Es256Verify rebuilds a key from such a point and a DER signature from
 * r || s before verifying. The deleter structs free each OpenSSL object on every early return.
 */
#include "platform/Es256.h"

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace brisvane {
namespace {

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

[[noreturn]] void CryptoFailure(const char* what) {
  throw std::runtime_error(std::string("ES256: ") + what);
}

}  // namespace

std::string SystemRandomBytes(std::size_t n) {
  std::string bytes(n, '\0');
  // RAND_bytes takes an int length, and any failure throws instead of returning weak bytes.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(n)) != 1) {
    CryptoFailure("no random bytes");
  }
  return bytes;
}

struct Es256Key::Impl {
  PkeyPtr pkey;
};

Es256Key::Es256Key() : m_impl(std::make_unique<Impl>()) {
  m_impl->pkey.reset(EVP_EC_gen("P-256"));
  if (!m_impl->pkey) CryptoFailure("cannot make a P-256 key");
  // The public point, uncompressed: 04 || x || y.
  std::array<unsigned char, 1 + 2 * kEs256Half> point{};
  std::size_t length = 0;
  // Only the uncompressed form is accepted: its length must fill the buffer exactly and start with
  // 04.
  if (EVP_PKEY_get_octet_string_param(m_impl->pkey.get(), OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY,
                                      point.data(), point.size(), &length) != 1 ||
      length != point.size() || point[0] != 0x04) {
    CryptoFailure("cannot read the public key");
  }
  // Only x || y is kept, without the 04 prefix.
  std::copy(point.begin() + 1, point.end(), m_point.begin());
}

Es256Key::~Es256Key() = default;

std::string Es256Key::Sign(std::string_view input) const {
  std::string der;
  MdCtxPtr ctx(EVP_MD_CTX_new());
  std::size_t size = 0;
  // The first EVP_DigestSign, with a null buffer, only gives the largest DER size.
  if (!ctx ||
      EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, m_impl->pkey.get()) != 1 ||
      EVP_DigestSign(ctx.get(), nullptr, &size,
                     reinterpret_cast<const unsigned char*>(input.data()), input.size()) != 1) {
    CryptoFailure("cannot sign");
  }
  der.resize(size);
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(der.data()), &size,
                     reinterpret_cast<const unsigned char*>(input.data()), input.size()) != 1) {
    CryptoFailure("cannot sign");
  }
  // The second call sets size to the real length, since DER signatures vary by a few bytes.
  der.resize(size);
  // OpenSSL signs in DER; JWS wants the raw r || s, each half left-padded.
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  SigPtr sig(d2i_ECDSA_SIG(nullptr, &p, static_cast<long>(der.size())));
  if (!sig) CryptoFailure("bad signature encoding");
  std::string raw(2 * kEs256Half, '\0');
  auto* out = reinterpret_cast<unsigned char*>(raw.data());
  // BN_bn2binpad left-pads each half with zeros to exactly kEs256Half bytes; any other result
  // means the number did not fit.
  if (BN_bn2binpad(ECDSA_SIG_get0_r(sig.get()), out, kEs256Half) != kEs256Half ||
      BN_bn2binpad(ECDSA_SIG_get0_s(sig.get()), out + kEs256Half, kEs256Half) != kEs256Half) {
    CryptoFailure("bad signature size");
  }
  return raw;
}

Es256Verdict Es256Verify(std::string_view point, std::string_view signature,
                         std::string_view input) {
  // The key size is checked before the signature size, so a bad point is reported as BadKey even
  // when the signature is bad too.
  if (point.size() != 2 * kEs256Half) return Es256Verdict::BadKey;
  if (signature.size() != 2 * kEs256Half) return Es256Verdict::BadSignature;
  // OpenSSL wants the 04 prefix that the stored point leaves out.
  std::string encoded = "\x04" + std::string(point);
  std::unique_ptr<OSSL_PARAM_BLD, ParamBldFree> build(OSSL_PARAM_BLD_new());
  if (!build ||
      OSSL_PARAM_BLD_push_utf8_string(build.get(), OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0) !=
          1 ||
      OSSL_PARAM_BLD_push_octet_string(build.get(), OSSL_PKEY_PARAM_PUB_KEY, encoded.data(),
                                       encoded.size()) != 1) {
    return Es256Verdict::CryptoFailure;
  }
  std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(build.get()));
  PkeyCtxPtr fromData(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
  EVP_PKEY* rawKey = nullptr;
  if (!params || !fromData || EVP_PKEY_fromdata_init(fromData.get()) != 1 ||
      EVP_PKEY_fromdata(fromData.get(), &rawKey, EVP_PKEY_PUBLIC_KEY, params.get()) != 1) {
    return Es256Verdict::BadKey;
  }
  PkeyPtr key(rawKey);

  // Raw r || s back to DER for the verifier.
  const auto* s = reinterpret_cast<const unsigned char*>(signature.data());
  BnPtr r(BN_bin2bn(s, kEs256Half, nullptr));
  BnPtr sv(BN_bin2bn(s + kEs256Half, kEs256Half, nullptr));
  SigPtr sig(ECDSA_SIG_new());
  // If set0 fails, r and sv still own their numbers and free them on return.
  if (!r || !sv || !sig || ECDSA_SIG_set0(sig.get(), r.get(), sv.get()) != 1) {
    return Es256Verdict::CryptoFailure;
  }
  // Owned by sig now.
  (void)r.release();
  (void)sv.release();
  unsigned char* derRaw = nullptr;
  // i2d_ECDSA_SIG allocates the DER buffer, which OpenSslFree releases.
  int derSize = i2d_ECDSA_SIG(sig.get(), &derRaw);
  std::unique_ptr<unsigned char, OpenSslFree> der(derRaw);
  if (derSize <= 0) return Es256Verdict::CryptoFailure;

  MdCtxPtr ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) {
    return Es256Verdict::CryptoFailure;
  }
  // Any result other than 1, including an internal error, is reported as BadSignature.
  if (EVP_DigestVerify(ctx.get(), der.get(), static_cast<std::size_t>(derSize),
                       reinterpret_cast<const unsigned char*>(input.data()), input.size()) != 1) {
    return Es256Verdict::BadSignature;
  }
  return Es256Verdict::Valid;
}

}  // namespace brisvane
