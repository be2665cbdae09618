/*
 * Writes the window tests' fixtures: a reference database with a fixed category tree and a service
 * file holding every endpoint setting.
 */
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include "platform/ProfileFile.h"
#include "refdata/ReferenceDatabase.h"

namespace brisvane::test {

void WriteTestDatabase(const std::filesystem::path& file) {
  auto db = ReferenceDatabase::Create(file);
  db->ReplaceTopCategories({{0, "すべて", 0}, {1, "レディース", 1}, {2, "家電", 7}, {3, "空", 9}});
  db->ReplaceCategoryTables({
      {1, 1, "トップス", 11, {{1, "Tシャツ", 111}, {2, "ニット", 112}, {3, "その他", 113}}},
      {1, 2, "ジャケット", 12, {{1, "コート", 121}, {2, "その他", 122}}},
      {2, 1, "テレビ", 71, {}},
      {2, 2, "カメラ", 72, {}},
      {2, 3, "オーディオ", 73, {}},
  });
}

void WriteServiceFile(const std::filesystem::path& file, const ServiceConfig& config) {
  const ProfileFile ini(file);
  // ASSERT_TRUE returns from this void function at the first failed write, leaving the later keys
  // unwritten and the test failed.
  ASSERT_TRUE(ini.Write("Service", "ApiBase", config.apiBase));
  ASSERT_TRUE(ini.Write("Service", "ItemPageBase", config.itemPageBase));
  ASSERT_TRUE(ini.Write("Service", "CategoryPageBase", config.categoryPageBase));
  ASSERT_TRUE(ini.Write("Service", "TokenUrl", config.tokenUrl));
  ASSERT_TRUE(ini.Write("Service", "CaFile", config.caFile));
  // The flag is stored as the text 1 or 0.
  ASSERT_TRUE(ini.Write("Service", "AllowPlainHttp", config.allowPlainHttp ? "1" : "0"));
}

}  // namespace brisvane::test
