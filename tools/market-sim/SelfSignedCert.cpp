/*
 * Generates a fresh P-256 key and a one-day self-signed certificate for localhost, then writes the
 * key and the certificate as PEM files. Each OpenSSL object is held in a unique_ptr with a
 * matching deleter, so every early throw from Fail frees whatever was already made. Fail also
 * empties the OpenSSL error queue before it throws.
 */
#include "SelfSignedCert.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace brisvane::sim {
namespace {

struct PkeyDeleter {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct X509Deleter {
  void operator()(X509* x) const { X509_free(x); }
};
struct BioDeleter {
  void operator()(BIO* b) const { BIO_free_all(b); }
};
struct ExtDeleter {
  void operator()(X509_EXTENSION* e) const { X509_EXTENSION_free(e); }
};

[[noreturn]] void Fail(const std::string& what) {
  ERR_clear_error();
  throw std::runtime_error("self-signed certificate: " + what);
}

// Builds the extension from its config text, with the certificate set as both issuer and subject
// so that "hash" can read its public key. A null extension, or one that cannot be attached, throws
// with the config text in the message.
void AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  std::unique_ptr<X509_EXTENSION, ExtDeleter> ext(
      X509V3_EXT_conf_nid(nullptr, &ctx, nid, const_cast<char*>(value)));
  if (!ext || X509_add_ext(cert, ext.get(), -1) != 1) Fail(std::string("extension ") + value);
}

}  // namespace

TlsFiles MakeSelfSignedCert(const std::filesystem::path& folder) {
  std::unique_ptr<EVP_PKEY, PkeyDeleter> key(EVP_EC_gen("P-256"));
  if (!key) Fail("key generation");
  std::unique_ptr<X509, X509Deleter> cert(X509_new());
  if (!cert) Fail("X509_new");
  X509* x = cert.get();
  // Version value 2 means an X.509 v3 certificate, which the extensions added below need.
  X509_set_version(x, 2);
  unsigned char serial[8];
  RAND_bytes(serial, sizeof serial);
  // Clearing the top bit keeps the eight random bytes non-negative when they are read as a
  // big-endian 64-bit long.
  serial[0] &= 0x7F;
  long serialNumber = 0;
  for (unsigned char b : serial) serialNumber = (serialNumber << 8) | b;
  ASN1_INTEGER_set(X509_get_serialNumber(x), serialNumber & 0x7FFFFFFFFFFFFFFF);
  // Starting an hour back lets a client whose clock is slightly behind still accept the
  // certificate.
  X509_gmtime_adj(X509_getm_notBefore(x), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x), 24L * 3600);
  X509_set_pubkey(x, key.get());
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  // Issuer and subject are the same name, which makes the certificate self-signed.
  X509_set_issuer_name(x, name);
  // CA:TRUE together with keyCertSign lets a client load this same certificate file as its trust
  // anchor.
  AddExtension(x, NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(x, NID_key_usage, "critical,digitalSignature,keyCertSign");
  AddExtension(x, NID_ext_key_usage, "serverAuth");
  AddExtension(x, NID_subject_key_identifier, "hash");
  AddExtension(x, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
  if (X509_sign(x, key.get(), EVP_sha256()) == 0) Fail("signing");

  std::filesystem::create_directories(folder);
  TlsFiles files{folder / "sim-cert.pem", folder / "sim-key.pem"};
  std::unique_ptr<BIO, BioDeleter> keyOut(BIO_new_file(files.keyFile.c_str(), "w"));
  if (!keyOut || PEM_write_bio_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                          nullptr) != 1) {
    Fail("writing " + files.keyFile.string());
  }
  std::unique_ptr<BIO, BioDeleter> certOut(BIO_new_file(files.certFile.c_str(), "w"));
  if (!certOut || PEM_write_bio_X509(certOut.get(), x) != 1)
    Fail("writing " + files.certFile.string());
  return files;
}

}  // namespace brisvane::sim
