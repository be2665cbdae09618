/*
 * Checks a server certificate chain on Windows against the system roots plus the PEM certificates
 * of a CA file. The file's certificates go into a temporary memory store, which the system chain
 * builder searches as an extra store. A chain with no fault passes. A chain whose only fault is an
 * untrusted root passes only when that root is one of the file's certificates. The two deleter
 * types close the store and free the chain on every return.
 */
#include "platform/CaFileTrustWin32.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>

namespace brisvane {
namespace {

struct StoreCloser {
  void operator()(HCERTSTORE store) const noexcept { CertCloseStore(store, 0); }
};
struct ChainFreer {
  void operator()(PCCERT_CHAIN_CONTEXT chain) const noexcept { CertFreeCertificateChain(chain); }
};
using Store = std::unique_ptr<void, StoreCloser>;
using Chain = std::unique_ptr<const CERT_CHAIN_CONTEXT, ChainFreer>;

// Every certificate of a PEM file into store; how many were added.
int AddPemCertificates(const std::filesystem::path& file, HCERTSTORE store) {
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----";
  constexpr std::string_view kEnd = "-----END CERTIFICATE-----";
  int added = 0;
  // A block with no END marker stops the scan; any text outside BEGIN and END markers is skipped.
  for (std::size_t at = text.find(kBegin); at != std::string::npos; at = text.find(kBegin, at)) {
    const std::size_t end = text.find(kEnd, at);
    if (end == std::string::npos) break;
    const std::string_view block(text.data() + at, end + kEnd.size() - at);
    // The position moves past this block before the decode, so a block that fails to decode still
    // lets the loop go on to the next one.
    at = end + kEnd.size();
    // The first call, with a null buffer, only asks for the decoded size.
    DWORD size = 0;
    if (!CryptStringToBinaryA(block.data(), static_cast<DWORD>(block.size()),
                              CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr)) {
      continue;
    }
    std::string der(size, '\0');
    if (CryptStringToBinaryA(block.data(), static_cast<DWORD>(block.size()),
                             CRYPT_STRING_BASE64HEADER, reinterpret_cast<BYTE*>(der.data()), &size,
                             nullptr, nullptr) &&
        CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING,
                                         reinterpret_cast<const BYTE*>(der.data()), size,
                                         CERT_STORE_ADD_ALWAYS, nullptr)) {
      ++added;
    }
  }
  return added;
}

bool InStore(HCERTSTORE store, PCCERT_CONTEXT cert) {
  PCCERT_CONTEXT found =
      CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, cert, nullptr);
  if (!found) return false;
  CertFreeCertificateContext(found);
  return true;
}

}  // namespace

std::string CheckChainAgainstCaFile(PCCERT_CONTEXT serverCert,
                                    const std::filesystem::path& caFile) {
  if (!serverCert) return "no server certificate";
  Store extra(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, CERT_STORE_CREATE_NEW_FLAG, nullptr));
  if (!extra) return "cannot open a certificate store";
  // A file that is missing or unreadable reads as empty text and lands here as holding no
  // certificate.
  if (AddPemCertificates(caFile, extra.get()) == 0) return "the CA file holds no certificate";

  CERT_CHAIN_PARA para{};
  para.cbSize = sizeof para;
  PCCERT_CHAIN_CONTEXT raw = nullptr;
  if (!CertGetCertificateChain(nullptr, serverCert, nullptr, extra.get(), &para, 0, nullptr,
                               &raw)) {
    return "cannot build the certificate chain";
  }
  Chain chain(raw);
  const DWORD errors = chain->TrustStatus.dwErrorStatus;
  if (errors == CERT_TRUST_NO_ERROR) return {};  // a root the system trusts
  // Any other fault, or an untrusted root together with another fault, rejects the chain.
  if (errors != CERT_TRUST_IS_UNTRUSTED_ROOT || chain->cChain == 0) {
    return "the certificate chain is not valid";
  }
  // The one fault is an unknown root: it must be one of the file's.
  const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[chain->cChain - 1];
  if (simple->cElement == 0) return "the certificate chain is empty";
  const PCCERT_CONTEXT root = simple->rgpElement[simple->cElement - 1]->pCertContext;
  // The root must match one of the file's certificates exactly; a different certificate with the
  // same name is not enough.
  if (!InStore(extra.get(), root)) return "the certificate chain does not end in the CA file";
  return {};
}

}  // namespace brisvane
