// db/service.ini as people write it: with a byte-order mark, with stray lines.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/ServiceEndpoints.h"
#include "support/TempDir.h"

namespace brisvane {
namespace {

// The loader has to skip the UTF-8 byte-order mark before it can match "[Service]". A line with no
// '=' or with an empty key is reported and ignored, so AllowPlainHttp stays false.
TEST(ServiceFile, ByteOrderMarkAndUnreadableLines) {
  test::TempDir dir;
  const auto file = dir / "service.ini";
  std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBF[Service]\r\n"
                                           "; local simulator\r\n"
                                           "ApiBase=http://127.0.0.1:8080/\r\n"
                                           "AllowPlainHttp 1\r\n"
                                           "\r\n"
                                           "=orphan\r\n"
                                           "CaFile=certs/ca.pem\r\n";
  ServiceConfig c = ServiceConfig::Load(file);
  EXPECT_EQ(c.apiBase, "http://127.0.0.1:8080");
  EXPECT_EQ(c.caFile, "certs/ca.pem");
  EXPECT_FALSE(c.allowPlainHttp);
  EXPECT_EQ(ServiceFileWarnings(file),
            (std::vector<std::string>{"service.ini line 4 cannot be read and is ignored: AllowPlainHttp 1",
                                      "service.ini line 6 cannot be read and is ignored: =orphan"}));
  // A file that does not exist gives no warnings.
  EXPECT_TRUE(ServiceFileWarnings(dir / "missing.ini").empty());
}

}  // namespace
}  // namespace brisvane
