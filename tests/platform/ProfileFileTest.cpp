// The settings-file class: profile-string semantics on real files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/FileBytes.h"
#include "platform/ProfileFile.h"
#include "support/TempDir.h"

namespace brisvane {
namespace {

using test::ReadBytes;

// Binary mode keeps each "\r\n" exactly as given. The unnamed stream is flushed and closed at the
// end of the statement, so the file is complete before any ProfileFile opens it.
void WriteAll(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// Reading alone never creates the file: both reads fall back, and the path still does not exist
// afterwards.
TEST(ProfileFile, MissingFileGivesTheFallbacksAndStaysMissing) {
  test::TempDir dir;
  const ProfileFile ini(dir / "bv.ini");
  EXPECT_EQ(ini.Read("Config", "Word", "none"), "none");
  EXPECT_EQ(ini.ReadInt("Config", "Count", 99999), 99999);
  EXPECT_FALSE(std::filesystem::exists(dir / "bv.ini"));
}

TEST(ProfileFile, FirstWriteCreatesTheFileAndNewKeysFollowInWriteOrder) {
  test::TempDir dir;
  const ProfileFile ini(dir / "bv.ini");
  ASSERT_TRUE(ini.Write("Config", "Brand", "シャネル"));
  ASSERT_TRUE(ini.Write("Config", "Word", "バッグ"));
  ASSERT_TRUE(ini.Write("Config", "Count", "5"));
  // Rewriting an existing key keeps its place, so Word stays between Brand and Count in the bytes
  // below even though Count was written later.
  ASSERT_TRUE(ini.Write("Config", "Word", ""));  // replaced in place
  EXPECT_EQ(ReadBytes(dir / "bv.ini"), "[Config]\r\nBrand=シャネル\r\nWord=\r\nCount=5\r\n");
  EXPECT_EQ(ini.Read("Config", "Brand"), "シャネル");
  EXPECT_EQ(ini.Read("Config", "Word", "fallback"), "");  // present but empty
}

TEST(ProfileFile, WritingKeepsOtherSectionsKeysAndLines) {
  test::TempDir dir;
  // The seed has a comment line, a section spelled "[config]", blanks around "=" and a blank line
  // closing the section; the expected bytes keep all of them except the rewritten line.
  WriteAll(dir / "bv.ini",
           "; kept comment\r\n[Other]\r\nWord=other\r\n[config]\r\nword = old\r\nKeep=1\r\n\r\n"
           "[Later]\r\nX=y\r\n");
  const ProfileFile ini(dir / "bv.ini");
  // The matched line becomes "Word=new": it takes the key spelling passed here and drops the
  // blanks, while the header stays "[config]".
  ASSERT_TRUE(ini.Write("Config", "Word", "new"));     // names compare without case
  // The new key lands after Keep=1 but before the blank line that closes the section.
  ASSERT_TRUE(ini.Write("Config", "TreeList", "01"));  // appended to its own section
  ASSERT_TRUE(ini.Write("Fresh", "A", "1"));           // a new section at the end
  EXPECT_EQ(ReadBytes(dir / "bv.ini"),
            "; kept comment\r\n[Other]\r\nWord=other\r\n[config]\r\nWord=new\r\nKeep=1\r\n"
            "TreeList=01\r\n\r\n[Later]\r\nX=y\r\n[Fresh]\r\nA=1\r\n");
  EXPECT_EQ(ini.Read("CONFIG", "word"), "new");
  EXPECT_EQ(ini.Read("Other", "Word"), "other");
}

// Read trims blanks, strips surrounding double quotes and returns at most kMaxValueBytes of the
// 3000-byte value. ReadInt gives the fallback -7 for anything that is not a whole decimal number
// that fits an int, including 99999999999.
TEST(ProfileFile, ValuesAsRead) {
  struct Case {
    const char* label;
    std::string stored;  // the text after "Value="
    std::string text;    // Read
    int number;          // ReadInt with fallback -7
  } cases[] = {
      {"decimal", "12", "12", 12},
      {"negative", "-1", "-1", -1},
      {"blanks around", "  42\t", "42", 42},
      {"quoted", "\"a b\"", "a b", -7},
      {"trailing letters", "12abc", "12abc", -7},
      {"empty", "", "", -7},
      {"too large", "99999999999", "99999999999", -7},
      {"longest read", std::string(3000, 'a'), std::string(ProfileFile::kMaxValueBytes, 'a'), -7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    test::TempDir dir;
    WriteAll(dir / "bv.ini", "[Config]\r\nValue=" + c.stored + "\r\n");
    const ProfileFile ini(dir / "bv.ini");
    EXPECT_EQ(ini.Read("Config", "Value"), c.text);
    EXPECT_EQ(ini.ReadInt("Config", "Value", -7), c.number);
  }
}

TEST(ProfileFile, ALineBreakNeverReachesTheFile) {
  for (const char* lineBreak : {"\r", "\n", "\r\n"}) {
    // PrintToString escapes the control characters, so the trace shows which break is being tried.
    SCOPED_TRACE(testing::PrintToString(lineBreak));
    test::TempDir dir;
    const ProfileFile ini(dir / "bv.ini");
    // The value is cut at its first break: only "line1" is stored and "line2" is dropped, as the
    // bytes below show.
    ASSERT_TRUE(ini.Write("Config", "Word", std::string("line1") + lineBreak + "line2"));
    ASSERT_TRUE(ini.Write("Config", "Brand", "b"));
    EXPECT_EQ(ReadBytes(dir / "bv.ini"), "[Config]\r\nWord=line1\r\nBrand=b\r\n");
    // A name that would break its line is refused and writes nothing.
    EXPECT_FALSE(ini.Write("Config", std::string("A") + lineBreak + "B", "x"));
    // A "]" in a section name or an "=" in a key is refused the same way, and the check after
    // these writes shows nothing reached the file.
    EXPECT_FALSE(ini.Write("Con]fig", "A", "x"));
    EXPECT_FALSE(ini.Write("Config", "A=B", "x"));
    EXPECT_EQ(ReadBytes(dir / "bv.ini"), "[Config]\r\nWord=line1\r\nBrand=b\r\n");
  }
}

// The folder is not made on demand: Write returns false, and neither the folder nor the file
// appears.
TEST(ProfileFile, WriteIntoAMissingFolderFailsAndCreatesNothing) {
  test::TempDir dir;
  const ProfileFile ini(dir / "db" / "bv.ini");
  EXPECT_FALSE(ini.Write("Config", "Word", "x"));
  EXPECT_FALSE(std::filesystem::exists(dir / "db"));
}

}  // namespace
}  // namespace brisvane
