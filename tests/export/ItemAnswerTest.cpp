// An item answer read as JSON beside the scan: the recorded answers read as
// the scan reads them, a shifted layout names its column, the texts come
// whole, and an answer without an item is told apart.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "text/TextRoutines.h"
#include "export/ColumnText.h"
#include "export/ItemAnswer.h"
#include "export/ItemExtraction.h"

namespace brisvane {
namespace {

using nlohmann::json;

std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ReplaceAll(text, "{{BASE}}", "https://static.mercdn.net");
  std::vector<std::string> lines = SplitLines(text);
  return lines.empty() ? std::string() : lines.front();
}

ItemRecord Scanned(const std::string& line, const std::string& itemId) {
  std::atomic<bool> terminate{false};
  std::vector<std::string> pieces;
  auto record = ExtractItemFromLine(line, itemId, ServiceConfig{}, terminate, pieces);
  EXPECT_TRUE(record.has_value());
  return record.value_or(ItemRecord{});
}

std::vector<int> MismatchesOf(const std::string& line, const std::string& itemId = "m90000000001") {
  const json answer = json::parse(line);
  const json* data = ItemData(answer);
  EXPECT_NE(data, nullptr);
  return data ? LayoutMismatches(*data, Scanned(line, itemId)) : std::vector<int>{-1};
}

// Every recorded answer, in each layout the site has used, reads as the scan
// reads it: no run over them reports a changed layout.
TEST(ItemAnswer, RecordedAnswersReadAsTheScanReadsThem) {
  int answers = 0;
  for (const char* dir : {BRISVANE_CATALOG_DIR "/items", BRISVANE_E2E_CATALOG_DIR "/items"}) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string line = FirstLine(entry.path());
      const json answer = json::parse(line, nullptr, false);
      if (answer.is_discarded() || !ItemData(answer)) continue;
      // Made by hand for the scan's rule on a photos array without photo_paths
      // after it (its thumbnail is read as a photo): no answer of the site.
      if (entry.path().stem() == "m90000000005") continue;
      SCOPED_TRACE(entry.path().filename().string());
      EXPECT_EQ(MismatchesOf(line, entry.path().stem().string()), std::vector<int>{});
      ++answers;
    }
  }
  EXPECT_GE(answers, 40);
}

// A member the site adds where the scan counts pieces spoils one column, and
// that column is named; an addition the scan does not count spoils none.
TEST(ItemAnswer, ShiftedLayoutNamesTheColumn) {
  const std::string base = FirstLine(BRISVANE_CATALOG_DIR "/items/m90000000001.json");
  struct Case {
    const char* label;
    std::string find;
    std::string replace;
    std::vector<int> columns;
  };
  const std::vector<Case> cases = {
      {"a member before price", R"("price":1200)", R"("price_label":"税込","price":1200)", {}},
      {"a price inside a later object",
       R"("shipping_class":{"id")",
       R"("shipping_class":{"id":1,"price":700,"x")",
       {col::Price}},
      {"a member before item_condition's name",
       R"("item_condition":{"id":)",
       R"("item_condition":{"code":"NEW","id":)",
       {col::Condition}},
      {"a member of addresses before photo_paths",
       R"("photo_paths":)",
       R"("photos_hd":["https://static.mercdn.net/hd/1.jpg"],"photo_paths":)",
       {col::Photo1}},
      {"a quoted price", R"("price":1200)", R"("price":"1200")", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string line = base;
    ASSERT_NE(line.find(c.find), std::string::npos);
    line.replace(line.find(c.find), c.find.size(), c.replace);
    EXPECT_EQ(MismatchesOf(line), c.columns);
  }
  EXPECT_EQ(LayoutMismatchLine(12, {col::Price, col::SellerId}),
            "12件の商品で応答の形式と読み取り結果が一致しません（列: 価格, 出品者ID）。"
            "サイトの形式が変わった可能性があります。");
}

TEST(ItemAnswer, AnswerWithoutAnItemHoldsNoData) {
  for (const char* text :
       {"null", "{}", R"({"result":"OK","data":{}})", R"({"result":"OK","data":[]})",
        R"({"result":"OK","data":{"name":"x"}})", R"({"result":"OK","data":"m1"})",
        R"({"result":"error","errors":[{"code":"X","message":""}],"meta":{}})"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ItemData(json::parse(text)), nullptr);
  }
  EXPECT_NE(ItemData(json::parse(R"({"result":"OK","data":{"id":"m1"}})")), nullptr);
}

// The comma scan cut these; the JSON values keep them whole.
TEST(ItemAnswer, TextsComeWholeWithTheLineBreakRules) {
  std::string commas;
  for (int i = 1; i <= 150; ++i) commas += "item" + std::to_string(i) + ", ";
  commas += "以上です。";
  const json data = {
      {"id", "m1"},
      {"name", "Nike, Air Max 90\t\u0001"},
      {"description", "美品です, photoは自然光で撮影しました, 即購入OK\n\n二行目\r\n三行目"},
      {"seller", {{"id", 1}, {"name", "山田, 花子"}}},
  };
  ItemRecord r;
  TakeWholeTexts(data, r);
  EXPECT_EQ(r[col::Name], "Nike, Air Max 90");
  EXPECT_EQ(r[col::Description], "美品です, photoは自然光で撮影しました, 即購入OK 二行目 三行目");
  EXPECT_EQ(r[col::SellerName], "山田, 花子");

  TakeWholeTexts(json{{"id", "m1"}, {"description", commas}}, r);
  EXPECT_EQ(r[col::Description], TrimCopy(commas));
  EXPECT_EQ(r[col::Name], "");  // no name in the answer: empty, not the last item's

  EXPECT_EQ(ColumnText("a\r\n\r\nb", LineBreaks::Description), "a  b");
  EXPECT_EQ(ColumnText("a\nb\rc", LineBreaks::Blank), "a b c");
}

// Numbers as quoted text and nulls leave clean cells, never quotes, "null",
// ":[]" or the next member's text.
TEST(ItemAnswer, QuotedNumbersAndNullsLeaveCleanCells) {
  const std::string line =
      R"({"result":"OK","data":{"id":"m1","seller":{"id":"123","name":"a","ratings":{"good":"5","normal":0,"bad":null}},)"
      R"("status":"on_sale","name":"n","price":"58000","description":null,"photos":[],"photo_paths":[],)"
      R"("item_category":{"id":1,"name":"c","root_category_id":1,"root_category_name":"r"},)"
      R"("item_condition":{"id":1,"name":"新品"},"item_brand":null,"colors":[],"item_size":null,)"
      R"("shipping_payer":{"id":2,"name":"送料込み","code":"seller"},"num_likes":"7","num_comments":null,)"
      R"("updated":"1700000000","pager_id":1}})";
  const ItemRecord r = Scanned(line, "m1");
  EXPECT_EQ(r[col::Price], "58000");
  EXPECT_EQ(r[col::SellerId], "123");
  EXPECT_EQ(r[col::SellerGood], "5");
  EXPECT_EQ(r[col::SellerBad], "");
  EXPECT_EQ(r[col::Brand], "");
  EXPECT_EQ(r[col::Size], "");
  EXPECT_EQ(r[col::Likes], "7");
  EXPECT_EQ(r[col::Comments], "");
  EXPECT_EQ(r[col::ListedAt], "2023/11/15 07:13");
  EXPECT_EQ(LayoutMismatches(*ItemData(json::parse(line)), r), std::vector<int>{});
}

}  // namespace
}  // namespace brisvane
