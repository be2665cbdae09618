#include <gtest/gtest.h>

#include "run/SearchRequest.h"
#include "support/TempDir.h"

namespace brisvane {
namespace {

class FixedHost : public RunHost {
 public:
  void ResetProgress(int) override {}
  void StepProgress() override {}
  void ShowStatus(const std::string&) override {}
  void Log(const std::string&) override {}
  void NotifyRunEnd() override {}
};

class SessionTokens : public NoTokens {
 public:
  std::string session;
  std::string SearchSession() override { return session; }
};

class NoPause : public Pacer {
 public:
  void Pause(std::chrono::milliseconds) override {}
};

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

  std::string Build(int position, std::string* label = nullptr) {
    RunContext ctx{config, conditions, http, scratch, pacer, tokens, host, terminate};
    std::string body = BuildSearchBody(ctx, position);
    if (label) *label = ctx.categoryLabel;
    return body;
  }
};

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
         c.priceMin = " 300 ";
         c.priceMax = "5000";
       },
       R"(,"priceMin":300,"priceMax":5000)"},
      {"leading zeros dropped",
       [](SearchConditions& c) {
         c.priceMin = "0000000";
         c.priceMax = "0300";
       },
       R"(,"priceMin":0,"priceMax":300)"},
      {"price not all digits counts as empty",
       [](SearchConditions& c) {
         c.priceMin = "1e3";
         c.priceMax = "5,0";
       },
       R"(,"priceMin":0,"priceMax":0)"},
      {"seller pays", [](SearchConditions& c) { c.shipping = 1; }, R"(,"shippingPayerId":[2])"},
      {"buyer pays", [](SearchConditions& c) { c.shipping = 2; }, R"(,"shippingPayerId":[1])"},
      {"on sale", [](SearchConditions& c) { c.status = 1; }, R"(,"status":["STATUS_ON_SALE"])"},
      {"sold out", [](SearchConditions& c) { c.status = 2; }, R"(,"status":["STATUS_SOLD_OUT"])"},
      {"price ascending", [](SearchConditions& c) { c.order = 1; },
       R"(,"sort":"SORT_PRICE","order":"ORDER_ASC")"},
      {"price descending", [](SearchConditions& c) { c.order = 2; },
       R"(,"sort":"SORT_PRICE","order":"ORDER_DESC")"},
      {"newest", [](SearchConditions& c) { c.order = 3; },
       R"(,"sort":"SORT_CREATED_TIME","order":"ORDER_DESC")"},
      {"likes", [](SearchConditions& c) { c.order = 4; },
       R"(,"sort":"SORT_NUM_LIKES","order":"ORDER_DESC")"},
      {"conditions 2 3 6",
       [](SearchConditions& c) { c.conditions = {false, true, true, false, false, true}; },
       R"(,"itemConditionId":[2,3,6])"},
      {"all conditions", [](SearchConditions& c) { c.conditions.fill(true); },
       R"(,"itemConditionId":[1,2,3,4,5,6])"},
  };
  for (const auto& c : cases) {
    BodyFixture f;
    c.set(f.conditions);
    EXPECT_NE(f.Build(-1).find(c.part), std::string::npos) << c.label << "\n" << f.Build(-1);
  }
}

TEST(SearchBody, SessionValueIsEscaped) {
  BodyFixture f;
  f.tokens.session = R"(abc","userId":"x)";
  std::string body = f.Build(-1);
  EXPECT_NE(body.find(R"("searchSessionId":"abc\",\"userId\":\"x",)"), std::string::npos) << body;
}

}  // namespace
}  // namespace brisvane
