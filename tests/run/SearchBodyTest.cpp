/*
 * Builds the JSON search request body with BuildSearchBody and checks the category label it leaves
 * in the context. Each SearchConditions field, the session token and a category chosen by tree
 * position or top category all show up in the body. The same tests cover the choice tables, where
 * each entry's list position, body fragment, report label and command-line name must agree.
 * BodyFixture wires a RunContext from stubs that do nothing, so only the body text and the label
 * can be observed. Tests compare the whole body once and otherwise look for single fragments.
 */
#include <gtest/gtest.h>

#include "run/ReportConditions.h"
#include "run/SearchChoices.h"
#include "run/SearchRequest.h"
#include "support/TempDir.h"

namespace brisvane {
namespace {

// Every callback ignores its input, so building a body has no effect beyond the returned text and
// the label.
class FixedHost : public RunHost {
 public:
  void ResetProgress(int) override {}
  void StepProgress() override {}
  void ShowStatus(const std::string&) override {}
  void Log(const std::string&) override {}
  void NotifyRunEnd() override {}
};

// Like NoTokens, except that the search session is whatever the test puts in session.
class SessionTokens : public NoTokens {
 public:
  std::string session;
  std::string SearchSession() override { return session; }
};

class NoPause : public Pacer {
 public:
  void Pause(std::chrono::milliseconds) override {}
};

// Members are built in the order declared. config and pacer must come before http, which is given
// both, and dir before scratch, whose path lies in dir.
struct BodyFixture {
  ServiceConfig config;
  SearchConditions conditions;
  NoPause pacer;
  HttpFetch http{config, pacer};
  test::TempDir dir;
  ScratchFile scratch{dir / "tmp.dat"};
  SessionTokens tokens;
  FixedHost host;
  std::atomic<bool> terminate{false};

  // A fresh RunContext on each call, so no label from an earlier call carries over. Position -1
  // takes no tree row and falls back to the top category.
  std::string Build(int position, std::string* label = nullptr) {
    RunContext ctx{config, conditions, http, scratch, pacer, tokens, host, terminate};
    std::string body = BuildSearchBody(ctx, position);
    if (label) *label = ctx.categoryLabel;
    return body;
  }
};

// The part of the body that none of these tests changes. It opens with the quote that closes the
// session value, so the expected body at 299 splices it straight after "searchSessionId":".
const std::string kFixed =
    R"(","indexRouting":"INDEX_ROUTING_UNSPECIFIED","thumbnailTypes":[],"searchCondition":{"excludeKeyword":"","sizeId":[],"sellerId":[],"shippingFromArea":[],"shippingMethod":[],"colorId":[],"hasCoupon":false,"attributes":[],"itemTypes":[])";

TEST(SearchBody, AllCategoriesWithEmptyConditionsIsTheWholeBody) {
  BodyFixture f;
  std::string label;
  std::string expected =
      R"({"userId":"","pageSize":120,"pageToken":"","searchSessionId":")" + kFixed +
      R"(,"categoryId":[0],"keyword":"","brandId":[],"priceMin":0,"priceMax":0)"
      R"(,"shippingPayerId":[],"status":[],"sort":"SORT_SCORE","order":"ORDER_DESC")"
      R"(,"itemConditionId":[]},"defaultDatasets":[],"serviceFrom":"suruga"})";
  EXPECT_EQ(f.Build(-1, &label), expected);
  EXPECT_EQ(label, "全カテゴリ");
}

// With topCategory 2 and code "2", the body asks for categoryId [2]. Once the code is reset, the
// body falls back to [0] but the label still comes from topCategoryText.
TEST(SearchBody, TopCategoryWithAndWithoutRow) {
  BodyFixture f;
  f.conditions.topCategory = 2;
  f.conditions.topCategoryText = "メンズ";
  f.conditions.topCategoryCode = "2";
  std::string label;
  EXPECT_NE(f.Build(-1, &label).find(R"(,"categoryId":[2],)"), std::string::npos);
  EXPECT_EQ(label, "メンズ");

  f.conditions.topCategoryCode.reset();
  EXPECT_NE(f.Build(-1, &label).find(R"(,"categoryId":[0],)"), std::string::npos);
  EXPECT_EQ(label, "メンズ");
}

// Row 1 refers to row 0, and its label joins row 0's text and its own with " > ". Texts and codes
// are trimmed, so " 119 " is sent as 119.
TEST(SearchBody, TreeNodesGiveCodeAndLabel) {
  BodyFixture f;
  f.conditions.tree = {{0, -1, " トップス", "11"},
                       {1, 0, " Tシャツ/カットソー(半袖/袖なし)", " 119 "},
                       {0, -1, " ジャケット/アウター", "12"}};
  std::string label;
  EXPECT_NE(f.Build(1, &label).find(R"(,"categoryId":[119],)"), std::string::npos);
  EXPECT_EQ(label, "トップス > Tシャツ/カットソー(半袖/袖なし)");
  EXPECT_NE(f.Build(2, &label).find(R"(,"categoryId":[12],)"), std::string::npos);
  EXPECT_EQ(label, "ジャケット/アウター");
}

TEST(SearchBody, ConditionPartsByTable) {
  struct Case {
    const char* label;
    void (*set)(SearchConditions&);
    const char* part;
  } cases[] = {
      {"keyword trimmed", [](SearchConditions& c) { c.keyword = "  ナイキ  "; },
       R"(,"keyword":"ナイキ")"},
      {"keyword with a quote is escaped", [](SearchConditions& c) { c.keyword = R"(a"b\)"; },
       R"(,"keyword":"a\"b\\")"},
      {"brand", [](SearchConditions& c) { c.brandCode = "2156"; }, R"(,"brandId":[2156])"},
      {"prices",
       [](SearchConditions& c) {
         // The spaces are trimmed, so " 300 " is sent as 300.
         c.priceMin = " 300 ";
         c.priceMax = "5000";
       },
       R"(,"priceMin":300,"priceMax":5000)"},
      {"leading zeros dropped",
       [](SearchConditions& c) {
         // Leading zeros are dropped: "0000000" becomes 0 and "0300" becomes 300.
         c.priceMin = "0000000";
         c.priceMax = "0300";
       },
       R"(,"priceMin":0,"priceMax":300)"},
      {"price not all digits counts as empty",
       [](SearchConditions& c) {
         // "1e3" and "5,0" hold characters other than digits, so both are sent as 0, as if left
         // empty.
         c.priceMin = "1e3";
         c.priceMax = "5,0";
       },
       R"(,"priceMin":0,"priceMax":0)"},
      {"conditions 2 3 6",
       [](SearchConditions& c) {
         // Wanted gives a settable flag for one condition. Flags 2, 3 and 6 are sent in ascending
         // order.
         for (auto v :
              {ItemCondition::NearlyNew, ItemCondition::NoVisibleMarks, ItemCondition::Poor})
           Wanted(c.conditions, v) = true;
       },
       R"(,"itemConditionId":[2,3,6])"},
      {"all conditions", [](SearchConditions& c) { c.conditions.fill(true); },
       R"(,"itemConditionId":[1,2,3,4,5,6])"},
  };
  for (const auto& c : cases) {
    BodyFixture f;
    c.set(f.conditions);
    // On failure the whole body is printed, to show what was sent instead.
    EXPECT_NE(f.Build(-1).find(c.part), std::string::npos) << c.label << "\n" << f.Build(-1);
  }
}

// One entry of a choice: its place in the window's list, what the search
// body sends, what the window and the report show and the name `collect` takes.
template <class E>
struct ChoiceCase {
  E value;
  int position;
  std::string part;
  std::string label;
  std::string cliName;
};

// Looks up the value the report shows for name. "(none)" makes a missing report row a visible
// mismatch rather than one that matches an empty label.
std::string ReportValue(const SearchConditions& conditions, std::string_view name) {
  for (const auto& [label, value] : ReportConditions(conditions, "")) {
    if (label == name) return value;
  }
  return "(none)";
}

// Every entry of E's table, in order, each set alone in conditions by set.
template <class E>
void ExpectChoices(const std::vector<ChoiceCase<E>>& cases, void (*set)(SearchConditions&, E),
                   std::string_view reportName) {
  // The cases must cover the whole table, so no entry goes untested.
  ASSERT_EQ(cases.size(), Choices<E>().size());
  for (const ChoiceCase<E>& c : cases) {
    BodyFixture f;
    set(f.conditions, c.value);
    EXPECT_NE(f.Build(-1).find(c.part), std::string::npos) << c.cliName << "\n" << f.Build(-1);
    EXPECT_EQ(ReportValue(f.conditions, reportName), c.label);
    EXPECT_EQ(ChoiceOf(c.value).label, c.label);
    EXPECT_EQ(ChoiceNamed<E>(c.cliName), c.value);
    EXPECT_EQ(ChoiceAt<E>(c.position), c.value);
    EXPECT_EQ(PositionOf(c.value), c.position);
  }
  // "9" names no entry in any of these tables.
  EXPECT_EQ(ChoiceNamed<E>("9"), std::nullopt);
  // No place in the list (-1) or one beyond it: the first entry.
  EXPECT_EQ(ChoiceAt<E>(-1), cases.front().value);
  // cases.size() is one past the last position.
  EXPECT_EQ(ChoiceAt<E>(static_cast<int>(cases.size())), cases.front().value);
}

TEST(SearchChoices, EachEntrySendsShowsAndIsNamed) {
  // Position differs from the sent ID here: Seller at position 1 sends shippingPayerId [2], and
  // Buyer at position 2 sends [1].
  ExpectChoices<ShippingPayer>(
      {{ShippingPayer::Any, 0, R"(,"shippingPayerId":[],)", "（指定なし）", "0"},
       {ShippingPayer::Seller, 1, R"(,"shippingPayerId":[2],)", "送料込み（出品者負担）", "1"},
       {ShippingPayer::Buyer, 2, R"(,"shippingPayerId":[1],)", "着払い（購入者負担）", "2"}},
      [](SearchConditions& c, ShippingPayer v) { c.shipping = v; }, "送料負担");
  ExpectChoices<SaleStatus>(
      {{SaleStatus::Any, 0, R"(,"status":[],)", "（指定なし）", "0"},
       {SaleStatus::OnSale, 1, R"(,"status":["STATUS_ON_SALE"],)", "販売中", "1"},
       {SaleStatus::SoldOut, 2, R"(,"status":["STATUS_SOLD_OUT"],)", "売り切れ", "2"}},
      [](SearchConditions& c, SaleStatus v) { c.status = v; }, "販売状況");
  ExpectChoices<ListOrder>(
      {{ListOrder::Recommended, 0, R"(,"sort":"SORT_SCORE","order":"ORDER_DESC",)", "おすすめ順",
        "0"},
       {ListOrder::PriceAscending, 1, R"(,"sort":"SORT_PRICE","order":"ORDER_ASC",)",
        "価格の安い順", "1"},
       {ListOrder::PriceDescending, 2, R"(,"sort":"SORT_PRICE","order":"ORDER_DESC",)",
        "価格の高い順", "2"},
       {ListOrder::Newest, 3, R"(,"sort":"SORT_CREATED_TIME","order":"ORDER_DESC",)",
        "出品の新しい順", "3"},
       {ListOrder::MostLiked, 4, R"(,"sort":"SORT_NUM_LIKES","order":"ORDER_DESC",)",
        "いいね！の多い順", "4"}},
      [](SearchConditions& c, ListOrder v) { c.order = v; }, "出力順序");
  // Item conditions are flags set one at a time. Their command-line names and sent IDs start at 1,
  // while positions start at 0.
  ExpectChoices<ItemCondition>(
      {{ItemCondition::New, 0, R"(,"itemConditionId":[1])", "新品、未使用", "1"},
       {ItemCondition::NearlyNew, 1, R"(,"itemConditionId":[2])", "未使用に近い", "2"},
       {ItemCondition::NoVisibleMarks, 2, R"(,"itemConditionId":[3])", "目立った傷等なし", "3"},
       {ItemCondition::SomeMarks, 3, R"(,"itemConditionId":[4])", "やや傷等あり", "4"},
       {ItemCondition::Marks, 4, R"(,"itemConditionId":[5])", "傷等あり", "5"},
       {ItemCondition::Poor, 5, R"(,"itemConditionId":[6])", "状態が悪い", "6"}},
      [](SearchConditions& c, ItemCondition v) { Wanted(c.conditions, v) = true; }, "商品状態");
}

TEST(SearchBody, SessionValueIsEscaped) {
  BodyFixture f;
  // Quotes in the session must become \" in the body, so the value stays a single JSON string and
  // adds no keys.
  f.tokens.session = R"(abc","userId":"x)";
  std::string body = f.Build(-1);
  EXPECT_NE(body.find(R"("searchSessionId":"abc\",\"userId\":\"x",)"), std::string::npos) << body;
}

}  // namespace
}  // namespace brisvane
