// The CSV file's bytes: header line, rows, encoding, line ends, flushing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "support/FileBytes.h"
#include "Cp932Bytes.h"
#include "export/CsvWriter.h"
#include "platform/LockedFile.h"

namespace brisvane {
namespace {

using test::ReadBytes;

using test::IconvCp932;

namespace fs = std::filesystem;

// Makes a unique directory under the system temp path, then removes it and everything in it when
// destroyed. The error_code overload keeps the destructor from throwing.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp rewrites the six X characters in place, so the pattern has to be a writable buffer
    // and not a literal.
    std::string pattern = (fs::temp_directory_path() / "bv-csv-XXXXXX").string();
    m_path = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(m_path, ec);
  }
  const fs::path& Path() const { return m_path; }

 private:
  fs::path m_path;
};

// Holds the 45 quoted column names in UTF-8, ending in CR LF. Tests pass it through IconvCp932 to
// get the expected bytes without using the writer's own conversion.
const std::string kHeaderUtf8 =
    "\"商品ID\",\"商品名\",\"商品説明\",\"販売状況\",\"価格\",\"商品出品日時\",\"カテゴリー1\","
    "\"カテゴリー2\",\"カテゴリー3\",\"ブランド\",\"商品のサイズ\",\"商品の状態\",\"配送料の負担\","
    "\"配送の方法\",\"配送元地域\",\"発送日の目安\",\"発送のサイズ\",\"いいね数\",\"コメント数\","
    "\"出品者ID\",\"出品者名\",\"出品者評価良い\",\"出品者評価悪い\",\"出品者ページURL\","
    "\"商品画像パス1\",\"商品画像パス2\",\"商品画像パス3\",\"商品画像パス4\",\"商品画像パス5\","
    "\"商品画像パス6\",\"商品画像パス7\",\"商品画像パス8\",\"商品画像パス9\",\"商品画像パス10\","
    "\"商品画像パス11\",\"商品画像パス12\",\"商品画像パス13\",\"商品画像パス14\","
    "\"商品画像パス15\","
    "\"商品画像パス16\",\"商品画像パス17\",\"商品画像パス18\",\"商品画像パス19\","
    "\"商品画像パス20\","
    "\"商品ページURL\"\r\n";

// Builds a row where only the first field has text: the id, then 44 empty quoted fields, so 45
// fields and 44 commas. OnlyIdRow("") begins with `"",""`, which is the five bytes cut off at the
// Utf8Bom test.
std::string OnlyIdRow(const std::string& id) {
  std::string row = "\"" + id + "\"";
  for (int k = 0; k < 44; ++k) row += ",\"\"";
  return row + "\r\n";
}

TEST(CsvWriter, HeaderLineBytes) {
  std::ostringstream out;
  CsvWriter writer(out);
  ASSERT_TRUE(writer.WriteHeader());
  const std::string bytes = out.str();
  EXPECT_EQ(bytes, IconvCp932(kHeaderUtf8));
  // No byte-order mark: the file starts with the first quote. "商品ID" in code page 932.
  EXPECT_EQ(bytes.substr(0, 8), "\"\x8F\xA4\x95\x69ID\"");
}

// There are exactly 44 commas only because the id holds none; empty fields are still written as
// quoted pairs.
TEST(CsvWriter, RowWithOnlyTheIdHasFortyFourEmptyFields) {
  ItemRecord record;
  record[col::ItemId] = "m123";
  std::ostringstream out;
  CsvWriter writer(out);
  ASSERT_TRUE(writer.WriteRow(record));
  const std::string bytes = out.str();
  EXPECT_EQ(bytes, OnlyIdRow("m123"));
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), ','), 44);
}

// A record with an empty ItemId is refused: WriteRow returns false and the stream gets no bytes at
// all.
TEST(CsvWriter, RecordWithoutIdIsNotWritten) {
  ItemRecord record;
  record[col::Name] = "x";
  std::ostringstream out;
  CsvWriter writer(out);
  EXPECT_FALSE(writer.WriteRow(record));
  EXPECT_EQ(out.str(), "");
}

// The comma inside "a,b" stays inside the quotes. Replaced() counts only characters the writer had
// to turn into '?' (the emoji and the en dash), so it is 2. The circled digit has a code page 932
// form and is not counted.
TEST(CsvWriter, Cp932Replacements) {
  ItemRecord record;
  record[col::ItemId] = "m1";
  record[col::Name] = "a,b ～ 〜 😀 – ① ?";
  std::ostringstream out;
  CsvWriter writer(out);
  ASSERT_TRUE(writer.WriteRow(record));
  // U+FF5E and U+301C both become 81 60; emoji and en dash become "?".
  const std::string want = "\"m1\",\"a,b \x81\x60 \x81\x60 ? ? \x87\x40 ?\"";
  EXPECT_EQ(out.str().substr(0, want.size()), want);
  EXPECT_EQ(writer.Replaced(), 2u) << "a question mark of the text itself is not counted";
}

TEST(CsvWriter, Utf8WithBom) {
  ItemRecord record;
  record[col::ItemId] = "m1";
  record[col::Name] = "😀 – ❤︎";
  std::ostringstream out;
  // The second CsvFormat member switches on the formula guard. With Utf8Bom, the mark comes before
  // the header and every character passes through unchanged, so nothing is replaced.
  CsvWriter writer(out, CsvFormat{CsvEncoding::Utf8Bom, false});
  ASSERT_TRUE(writer.WriteHeader());
  ASSERT_TRUE(writer.WriteRow(record));
  // OnlyIdRow("").substr(5) leaves 43 empty fields. Together with the id and the name, that makes
  // 45.
  EXPECT_EQ(out.str(),
            "\xEF\xBB\xBF" + kHeaderUtf8 + "\"m1\",\"😀 – ❤︎\"" + OnlyIdRow("").substr(5));
  EXPECT_EQ(writer.Replaced(), 0u);
}

// AppendCsvValue appends the value without its surrounding quotes and doubles each inner quote.
// With the guard on, an apostrophe is put first when the value starts with =, +, -, @, a tab or a
// CR. An '=' later in the value, a leading apostrophe or an empty value leaves the text unchanged.
TEST(CsvWriter, QuotesAndFormulaGuard) {
  struct Case {
    const char* value;
    const char* plain;    // as written by default
    const char* guarded;  // as written with the formula guard
  } cases[] = {
      {"1200", "1200", "1200"},
      {"\"1200\"", "\"\"1200\"\"", "\"\"1200\"\""},
      {"a\"b", "a\"\"b", "a\"\"b"},
      {"=SUM(A1)", "=SUM(A1)", "'=SUM(A1)"},
      {"+81", "+81", "'+81"},
      {"-5", "-5", "'-5"},
      {"@cmd", "@cmd", "'@cmd"},
      {"\tx", "\tx", "'\tx"},
      {"\rx", "\rx", "'\rx"},
      {"=\"x\"", "=\"\"x\"\"", "'=\"\"x\"\""},
      {"a=b", "a=b", "a=b"},
      {"'=x", "'=x", "'=x"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    for (const bool guard : {false, true}) {
      std::string line;
      AppendCsvValue(line, c.value, guard);
      EXPECT_EQ(line, guard ? c.guarded : c.plain) << c.value << (guard ? " guarded" : "");
    }
  }
  // The header is never guarded; a row is, in every column.
  ItemRecord record;
  record[col::ItemId] = "m1";
  record[col::Name] = "=1+1";
  std::ostringstream out;
  CsvWriter writer(out, CsvFormat{CsvEncoding::Cp932, true});
  ASSERT_TRUE(writer.WriteRow(record));
  // The 13 bytes cover the quoted id, the comma, the guarded name with its closing quote, and the
  // comma after it.
  EXPECT_EQ(out.str().substr(0, 13), "\"m1\",\"'=1+1\",");
}

// Once the stream has badbit set, both writes report failure and add no bytes.
TEST(CsvWriter, StreamThatFailedWritesNothing) {
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  CsvWriter writer(out);
  ItemRecord record;
  record[col::ItemId] = "m1";
  EXPECT_FALSE(writer.WriteHeader());
  EXPECT_FALSE(writer.WriteRow(record));
  EXPECT_EQ(out.str(), "");
}

// Each write has to reach the file at once: the bytes are read through a separate handle while the
// writer still holds the file open.
TEST(CsvWriterFile, EachRowIsOnDiskOnceWritten) {
  TempFolder dir;
  const fs::path path = dir.Path() / "out.csv";
  {
    std::ofstream old(path, std::ios::binary);
    old << "an older file that must be cut to length 0";
  }
  LockedFile file = LockedFile::OpenExisting(path);
  // CutTo returns a false value when truncation succeeds, so an assertion on false is what passes.
  // Cutting to 0 means none of the older text can remain after the header.
  ASSERT_FALSE(file.CutTo(0));
  CsvWriter writer(file);
  ASSERT_TRUE(writer.WriteHeader());
  EXPECT_EQ(ReadBytes(path), IconvCp932(kHeaderUtf8));

  ItemRecord record;
  record[col::ItemId] = "m7";
  ASSERT_TRUE(writer.WriteRow(record));
  // Still open: the row must already be in the file.
  EXPECT_EQ(ReadBytes(path), IconvCp932(kHeaderUtf8) + OnlyIdRow("m7"));
  EXPECT_FALSE(writer.Failure());
}

// The names --encoding and the Encoding key take, in any letter case.
TEST(CsvFormat, EncodingNames) {
  // Both the --encoding option and the Encoding key go through ParseCsvEncoding. An empty name, an
  // unknown name, or "shift-jis8" (which only starts like a known name) gives no value.
  for (const char* name : {"cp932", "CP932", "shift_jis", "Shift_JIS", "sjis", "SJIS"}) {
    EXPECT_EQ(ParseCsvEncoding(name), CsvEncoding::Cp932) << name;
  }
  for (const char* name : {"utf-8", "UTF-8", "utf8", "Utf8"}) {
    EXPECT_EQ(ParseCsvEncoding(name), CsvEncoding::Utf8Bom) << name;
  }
  for (const char* name : {"", "utf-16", "euc-jp", "shift-jis8"}) {
    EXPECT_FALSE(ParseCsvEncoding(name).has_value()) << name;
  }
}

}  // namespace
}  // namespace brisvane
