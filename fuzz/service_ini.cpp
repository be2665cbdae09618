// db/service.ini: the settings that send the program elsewhere.
#include <iostream>

#include "FuzzSupport.h"
#include "net/ServiceEndpoints.h"
#include "text/TextRoutines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brisvane;
  static const bool quiet = [] {
    std::cerr.setstate(std::ios::badbit);  // the warnings of every input
    return true;
  }();
  (void)quiet;
  // A settings file is a few lines: long inputs only slow the search down.
  if (size > 16384) return 0;
  const auto path = fuzz::FileOf(fuzz::Text(data, size), "service.ini");
  try {
    const ServiceConfig c = ServiceConfig::Load(path);
    // What Load accepts is only ever an address the program may ask.
    if (FindNoCase(c.apiBase, "http") != 0 || c.apiBase.find("://") == std::string::npos)
      std::abort();
  } catch (const ServiceFileError&) {
  }
  return 0;
}
