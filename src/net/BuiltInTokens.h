#pragma once
// The token source used without a token file: a fresh DPoP proof for every
// marketplace request and one search session value for the program run.
#include <mutex>
#include <string>

#include "net/DpopProof.h"
#include "net/TokenSource.h"

namespace brisvane {

class BuiltInTokens : public TokenSource {
 public:
  BuiltInTokens();

  std::string ExtraHeader(RequestKind kind, std::string_view method, std::string_view url) override;
  std::string SearchSession() override { return m_session; }

 private:
  std::mutex m_mutex;
  DpopProof m_proof;
  std::string m_session;  // 32 hex digits
};

}  // namespace brisvane
