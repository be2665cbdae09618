// Brands found the way people type them, on a real database file: the keys
// written with the brands, the candidates for a name that fits none, and a
// file made before the keys.
#include <gtest/gtest.h>

#include "TableDump.h"
#include "refdata/ReferenceDatabase.h"
#include "refdata/Sqlite.h"
#include "support/TempDir.h"

namespace brisvane {
namespace {

using test::TempDir;

const std::vector<BrandRow> kBrands = {
    {"ナイキ", "NIKE", "857"},
    {"ザ ノースフェイス", "THE NORTH FACE", "572"},
    {"リーバイス", "Levi\xE2\x80\x99s", "1285"},
    {"ノースフェイス パープルレーベル", "THE NORTH FACE PURPLE LABEL", "9001"},
    {"ナイキゴルフ", "NIKE GOLF", "9002"},
    {"ゾウジルシ", "象印", "3284", {"ZOJIRUSHI"}},
    {"ザラ", "ZARA", "9003"},
};

class BrandLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    m_file = m_dir.Path() / "bv_data.db";
    ReferenceDatabase::Create(m_file)->ReplaceBrandTable(kBrands);
  }

  // A file made before the keys knows no further spellings.
  void ExpectTypedNames(ReferenceDatabase& db, bool furtherSpellings = true) {
    const struct {
      const char* typed;
      const char* code;
    } cases[] = {
        {"ＮＩＫＥ", "857"},
        {"ﾅｲｷ", "857"},
        {"ないき", "857"},
        {"Nike", "857"},
        {"ノースフェイス", "572"},
        {"ザノースフェイス", "572"},
        {"the north face", "572"},
        {"Levi's", "1285"},
        {"Levi’s", "1285"},
        {"ＬＥＶＩＳ", "1285"},
        {"ZOJIRUSHI", furtherSpellings ? "3284" : ""},
        {"ぞうじるし", "3284"},
        {"ラ", ""},    // ザラ's 「ザ」 is part of its name
        {"ナイ", ""},  // a beginning is a candidate, not a match
        {"・", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(db.LookupBrandCode(c.typed), c.code) << c.typed;
  }

  TempDir m_dir;
  std::filesystem::path m_file;
};

TEST_F(BrandLookup, TypedNamesFindTheirBrand) {
  auto db = ReferenceDatabase::Open(m_file);
  ExpectTypedNames(*db);
}

TEST_F(BrandLookup, CandidatesForANameThatFitsNone) {
  auto db = ReferenceDatabase::Open(m_file);
  const struct {
    const char* typed;
    std::vector<std::string> labels;
  } cases[] = {
      {"ノースフェース", {"ザ ノースフェイス（THE NORTH FACE）"}},  // one character off
      {"ナイ", {"ナイキ（NIKE）", "ナイキゴルフ（NIKE GOLF）"}},    // beginning, closest first
      {"purple", {"ノースフェイス パープルレーベル（THE NORTH FACE PURPLE LABEL）"}},  // inside
      {"north",
       {"ザ ノースフェイス（THE NORTH FACE）",
        "ノースフェイス パープルレーベル（THE NORTH FACE PURPLE LABEL）"}},
      {"xyzzy", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(BrandCandidates(*db, c.typed), c.labels) << c.typed;
  // At most five, each brand once.
  std::vector<BrandRow> many;
  many.reserve(8);
  for (int i = 0; i < 8; ++i)
    many.push_back({"アルファ" + std::to_string(i), "", std::to_string(i + 1)});
  db->ReplaceBrandTable(many);
  EXPECT_EQ(BrandCandidates(*db, "アルファ").size(), 5u);
  EXPECT_EQ(db->FindBrands("あるふぁ", 50).size(), 8u);
}

// A file made before the keys and the source note is read as it is, and
// given both when it can be written.
TEST_F(BrandLookup, AFileWithoutTheKeysIsStillRead) {
  {
    sqlite::Connection old(m_file, sqlite::Connection::Mode::OpenExisting);
    old.Execute("DROP TABLE T04_BrandKey; DROP TABLE T00_Source;");
  }
  auto db = ReferenceDatabase::Open(m_file);
  ExpectTypedNames(*db, false);
  EXPECT_FALSE(db->ReadSource(ReferenceSet::Brands));
  EXPECT_FALSE(Dump(m_file, "T04_BrandKey").empty());
}

}  // namespace
}  // namespace brisvane
