// The category data set as the site gives it, read and turned into the rows
// of the three category tables.
#include <gtest/gtest.h>

#include "RowPrinters.h"
#include "refdata/CategoryDataSet.h"

namespace brisvane {
namespace {

// A small data set in the site's form: tops without level or parent,
// numbers as strings (and a few as numbers), hasChild only when true,
// members the reader does not know, ファッション with its children, a fourth
// and a fifth tier, tops listed out of display order.
constexpr const char* kDataSet = R"json({"itemCategories":[
{"id":"8","name":"スポーツ","displayOrder":"110","hasChild":true,"imageUrls":{"CATEGORY_RICH_ICON":"x.png"},"shortLabel":"スポーツ"},
{"id":"3088","name":"ファッション","displayOrder":"10","hasChild":true},
{"id":5597,"name":"DIY・工具","displayOrder":110},
{"id":"1","name":"レディース","level":"1","displayOrder":"1","parentCategoryId":"3088","parentCategoryName":"ファッション","rootCategoryId":"3088","rootCategoryName":"ファッション","hasChild":true},
{"id":"2","name":"メンズ","level":1,"displayOrder":"2","parentCategoryId":3088,"hasChild":true},
{"id":"15","name":"ワンピース","level":"2","displayOrder":"20","parentCategoryId":"1","hasChild":true},
{"id":"11","name":"トップス","level":"2","displayOrder":"10","parentCategoryId":"1","hasChild":true},
{"id":"173","name":"ひざ丈ワンピース","level":"3","displayOrder":"10","parentCategoryId":"15","hasChild":true},
{"id":"1451","name":"ノースリーブ","level":"4","displayOrder":"10","parentCategoryId":"173","showItemBrands":true},
{"id":"119","name":"Tシャツ/カットソー(半袖/袖なし)","level":"3","displayOrder":"10","parentCategoryId":"11"},
{"id":"30","name":"トップス","level":"2","displayOrder":"10","parentCategoryId":"2"},
{"id":"9999","name":"その他","level":"1","displayOrder":"9999","parentCategoryId":"8"},
{"id":"68","name":"ゴルフ","level":"1","displayOrder":"10","parentCategoryId":"8","hasChild":true,"hasLevel":true},
{"id":"1000","name":"クラブ","level":"2","parentCategoryId":"68"},
{"id":"77","name":"親なし","level":"2","parentCategoryId":"12345"},
{"name":"IDなし"},
{"id":"x","name":"数でないID"},
{"id":"68","name":"二度目"}
]})json";

TEST(CategoryDataSet, SiteFormGivesTheThreeTables) {
  const CategoryDataSetRead read = ReadCategoryDataSet(kDataSet);
  ASSERT_EQ(read.status, DataSetStatus::Read);
  EXPECT_EQ(read.skipped, 3);  // no ID, an ID that is no number, an ID met before
  ASSERT_EQ(read.categories.size(), 15u);
  EXPECT_EQ(read.categories[0], (DataSetCategory{8, "スポーツ", 0, 110, 0}));
  EXPECT_EQ(read.categories[4], (DataSetCategory{2, "メンズ", 1, 2, 3088}));

  const DataSetTree tree = TreeFromDataSet(read.categories);
  // ファッション stands as its children; スポーツ and DIY・工具 share an
  // order, so the lower ID comes first.
  EXPECT_EQ(tree.top, (std::vector<TopCategoryRow>{{0, "（指定なし）", 0},
                                                   {1, "レディース", 1},
                                                   {2, "メンズ", 2},
                                                   {3, "スポーツ", 8},
                                                   {4, "DIY・工具", 5597}}));
  // The deeper tiers stay under their third-level ancestor, whose ID the
  // search takes for all of them.
  EXPECT_EQ(tree.second, (std::vector<Category2Row>{
                             {1, 1, "トップス", 11, {{1, "Tシャツ/カットソー(半袖/袖なし)", 119}}},
                             {1, 2, "ワンピース", 15, {{1, "ひざ丈ワンピース", 173}}},
                             {2, 1, "トップス", 30, {}},
                             {3, 1, "ゴルフ", 68, {{1, "クラブ", 1000}}},
                             {3, 2, "その他", 9999, {}},
                         }));
  EXPECT_EQ(tree.categories, 8);
}

TEST(CategoryDataSet, WhatIsNoDataSet) {
  const struct {
    const char* answer;
    DataSetStatus status;
  } cases[] = {
      {"", DataSetStatus::Incomplete},
      {R"({"itemCategories":[{"id":"1","name":"a"})", DataSetStatus::Incomplete},
      {"no accepted candidate variant", DataSetStatus::Incomplete},
      {R"({"itemBrands":[]})", DataSetStatus::OtherLayout},
      {R"({"itemCategories":["x"]})", DataSetStatus::OtherLayout},
      {R"([1,2])", DataSetStatus::OtherLayout},
      {R"({"itemCategories":[]})", DataSetStatus::Read},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadCategoryDataSet(c.answer).status, c.status) << c.answer;
}

}  // namespace
}  // namespace brisvane
