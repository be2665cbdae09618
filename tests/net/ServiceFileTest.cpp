// db/service.ini as people write it: with a byte-order mark, with stray lines.
#include <gtest/gtest.h>

#include <fstream>

#include "net/ServiceEndpoints.h"
#include "support/TempDir.h"

namespace brisvane {
namespace {

// Load skips the UTF-8 byte-order mark, comments and blank lines, and drops ApiBase's trailing
// slash. ServiceFileWarnings reports lines lacking "=" or a key, numbered from 1 with the section
// line first, and nothing for a missing file.
TEST(ServiceFile, ByteOrderMarkAndUnreadableLines) {
  test::TempDir dir;
  const auto file = dir / "service.ini";
  const std::string caFile = (dir / "ca.pem").string();
  // A real file is written at the path CaFile names.
  std::ofstream(caFile) << "-----BEGIN CERTIFICATE-----\n";
  std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBF[Service]\r\n"
                                           "; local simulator\r\n"
                                           "ApiBase=https://127.0.0.1:8080/\r\n"
                                           "AllowPlainHttp 1\r\n"
                                           "\r\n"
                                           "=orphan\r\n"
                                           "CaFile="
                                        << caFile << "\r\n";
  ServiceConfig c = ServiceConfig::Load(file);
  EXPECT_EQ(c.apiBase, "https://127.0.0.1:8080");
  EXPECT_EQ(c.caFile, caFile);
  // The unreadable AllowPlainHttp line is ignored, so the value stays false.
  EXPECT_FALSE(c.allowPlainHttp);
  EXPECT_EQ(ServiceFileWarnings(file),
            (std::vector<std::string>{
                "service.ini line 4 cannot be read and is ignored: AllowPlainHttp 1",
                "service.ini line 6 cannot be read and is ignored: =orphan"}));
  EXPECT_TRUE(ServiceFileWarnings(dir / "missing.ini").empty());
}

// What a file may hold before anything is requested; a refusal names the
// file, the key and the value.
TEST(ServiceFile, AddressesAndBooleansThatMustNotRun) {
  test::TempDir dir;
  const auto file = dir / "service.ini";
  struct Case {
    const char* text;
    const char* refusal;  // part of the message; nullptr: accepted
  } cases[] = {
      {"[Service]\nApiBase=http://127.0.0.1:1\nAllowPlainHttp=1\n", nullptr},
      {"[service]\nApiBase=HTTPS://example.test\n", nullptr},
      {"[Service]\n", nullptr},
      {"[Service]\nApiBase=http://127.0.0.1:1\n", "ApiBase=http://127.0.0.1:1（http:// は"},
      {"[Service]\nItemPageBase=http://127.0.0.1:1\nAllowPlainHttp=0\n",
       "ItemPageBase=http://127.0.0.1:1"},
      {"[Service]\nCategoryPageBase=https://\n", "CategoryPageBase=https:（"},
      {"[Service]\nTokenUrl=ftp://127.0.0.1/t.txt\n", "TokenUrl=ftp://127.0.0.1/t.txt（https://"},
      {"[Service]\nApiBase=file:///etc\n", "ApiBase=file:///etc"},
      {"[Service]\nApiBase=127.0.0.1:1\n", "ApiBase=127.0.0.1:1"},
      {"[Service]\nAllowPlainHttp=yes\n", "AllowPlainHttp=yes（0 または 1"},
      {"[Service]\nAllowPlainHttp= 1 x\n", "AllowPlainHttp=1 x"},
      {"ApiBase=https://example.test\n", "[Service] の行がありません"},
      {"", "[Service] の行がありません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
    try {
      ServiceConfig::Load(file);
      EXPECT_EQ(c.refusal, nullptr);
    } catch (const ServiceFileError& e) {
      // An unexpected refusal aborts only this test and prints the message.
      ASSERT_NE(c.refusal, nullptr) << e.what();
      const std::string message = e.what();
      EXPECT_NE(message.find(file.string()), std::string::npos) << message;
      EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
    }
  }
  EXPECT_NO_THROW(ServiceConfig::Load(dir / "missing.ini")) << "no file: the built-in hosts";
}

}  // namespace
}  // namespace brisvane
