#pragma once
// Anonymous DPoP proofs for the marketplace's web API: an ES256 compact JWS
// over a P-256 key made for this object, with a device UUID kept for its life.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace brisvane {

class DpopProof {
 public:
  // Makes the key pair and the device UUID. Throws std::runtime_error when
  // the crypto library fails.
  DpopProof();
  ~DpopProof();
  DpopProof(const DpopProof&) = delete;
  DpopProof& operator=(const DpopProof&) = delete;

  // A fresh proof (new jti, current iat) for one request. Safe to call from
  // any thread.
  std::string MakeProof(std::string_view method, std::string_view url) const;
  const std::string& DeviceUuid() const { return m_uuid; }

 private:
  struct Key;
  std::unique_ptr<Key> m_key;
  std::string m_uuid;
  std::string m_encodedHeader;  // the same for every proof of this key
  mutable std::mutex m_mutex;
};

struct DpopCheck {
  bool valid = false;
  std::string reason;  // why not, for the simulator's log and test messages
};

// Checks a proof the way the API host does: the header's form, the signature
// against the embedded jwk, htm against the method and the path of htu against
// the request's path (query strings are not compared).
DpopCheck VerifyDpopProof(std::string_view proof, std::string_view method, std::string_view path);

// A random UUID version 4, lower-case hex.
std::string NewUuidV4();

std::string Base64UrlEncode(std::string_view bytes);
// Nothing for text that is not unpadded base64url.
bool Base64UrlDecode(std::string_view text, std::string& bytes);

}  // namespace brisvane
