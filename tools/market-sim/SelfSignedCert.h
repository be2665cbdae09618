#pragma once
// A certificate made at test time, so HTTPS runs against the simulator with
// verification on.
#include <filesystem>

namespace brisvane::sim {

struct TlsFiles {
  std::filesystem::path certFile;  // PEM, also the CA file for the client
  std::filesystem::path keyFile;   // PEM
};

// Writes a self-signed P-256 certificate for CN localhost with the names
// DNS:localhost and IP:127.0.0.1 (valid for a day) and its key into folder.
// Throws std::runtime_error.
TlsFiles MakeSelfSignedCert(const std::filesystem::path& folder);

}  // namespace brisvane::sim
