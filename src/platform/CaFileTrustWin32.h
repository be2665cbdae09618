#pragma once
// Windows edition: trusting a private test server's certificate from a PEM
// file without turning verification off. The server's chain is built by the
// system; it is accepted when it ends in a root the system trusts or in one of
// the file's certificates, and in nothing else.
#include <windows.h>
#include <wincrypt.h>

#include <filesystem>
#include <string>

namespace brisvane {

// Empty when the chain of serverCert is trusted; otherwise why not.
std::string CheckChainAgainstCaFile(PCCERT_CONTEXT serverCert, const std::filesystem::path& caFile);

}  // namespace brisvane
