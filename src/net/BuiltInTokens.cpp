/*
 * Gives each instance one random session value and builds a DPoP header for each request, making
 * proofs one at a time under the mutex.
 */
#include "net/BuiltInTokens.h"

#include <random>

namespace brisvane {
namespace {

std::string RandomHex(std::size_t digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device device;
  std::string out;
  out.reserve(digits);
  // Each digit takes the low four bits of one random_device draw.
  for (std::size_t i = 0; i < digits; ++i) out.push_back(kHex[device() & 0x0F]);
  return out;
}

}  // namespace

BuiltInTokens::BuiltInTokens() : m_session(RandomHex(32)) {}

std::string BuiltInTokens::ExtraHeader(RequestKind, std::string_view method, std::string_view url) {
  std::lock_guard lock(m_mutex);
  return "DPoP: " + m_proof.MakeProof(method, url);
}

}  // namespace brisvane
