// The header-token file: its lines, and which of them may be sent.
#include "FuzzSupport.h"
#include "net/HeaderTokens.h"
#include "text/TextRoutines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brisvane;
  for (const std::string& line : SplitLines(fuzz::Text(data, size))) {
    if (IsSendableHeaderLine(line) && line.find_first_of("\r\n") != std::string::npos) std::abort();
  }
  return 0;
}
