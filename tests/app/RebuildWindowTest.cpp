// The window's brand rebuild against the simulator: a list far smaller than
// the table is put to the user, and only a yes replaces the rows.
#include <QComboBox>
#include <QPushButton>

#include "WindowFixture.h"
#include "ui/MaintenanceCommands.h"
#include "refdata/ReferenceDatabase.h"
#include "support/SimFixture.h"

namespace brisvane::test {
namespace {

// Adds nothing to WindowTest. Each test builds its window with MakeWindow over RebuildCommands.
class RebuildWindowTest : public WindowTest {};

TEST_F(RebuildWindowTest, AFarSmallerBrandListIsReplacedOnlyOnYes) {
  sim::MarketSimOptions options;
  SimServer server(options);
  // The only route answers with one brand, "ア", whose id is 7.
  server->AddRoute(
      "GET", "/master/get_item_brands",
      [](const sim::SimRequest&) {
        sim::SimResponse r;
        r.body =
            R"({"result":"OK","data":[{"brand_initial":"ア","brands":[{"id":7,"name":"ア","sub_name":"A"}]}]})";
        return r;
      },
      sim::RouteKind::Api);
  // The service file points the program at this simulator.
  WriteServiceFile(Paths().ServiceFile(), server.Config());
  WriteTestDatabase(Paths().DatabaseFile());
  // Three registered brands against one fetched is what triggers the "far smaller" question.
  ReferenceDatabase::Open(Paths().DatabaseFile())
      ->ReplaceBrandTable({{"イ", "I", "1"}, {"ウ", "U", "2"}, {"エ", "E", "3"}});
  // The status callback discards what it gets.
  MakeWindow(RebuildCommands(Paths(), m_prompter, [](const std::string&) {}));
  m_window->btnGetBrand->setEnabled(true);  // nothing in the program does this

  const std::string question =
      "取得したブランドは1件で、登録済みの3件より大幅に少なくなっています。\n登録済みのブランドを置"
      "き換えますか？";
  // The No case must come first, while the table still has three rows. After a Yes the table holds
  // one brand, and a second click would find nothing far smaller.
  struct Case {
    PromptAnswer answer;
    std::string closing;
    std::string code;  // of "ア" afterwards
  } cases[] = {
      {PromptAnswer::No,
       "取得したブランドが登録済みのブランドより大幅に少ないため、置き換えませんでした。\n登録済み"
       "のブランドはそのままです。",
       ""},
      {PromptAnswer::Yes,
       "終了\n取得元: ブランド一覧（ブランドデータセットは HTTP 404 で取得できませんでした）", "7"},
  };
  for (const Case& c : cases) {
    // Forget clears the record, and AnswerMessage scripts the reply to the question. Two prompts
    // are expected: the question, then the closing message.
    m_prompter.Forget();
    m_prompter.AnswerMessage(c.answer);
    m_window->btnGetBrand->click();
    ASSERT_EQ(m_prompter.AskedSoFar().size(), 2u);
    const MessageRequest& asked = m_prompter.AskedSoFar()[0].message;
    EXPECT_EQ(asked.text, question);
    EXPECT_EQ(asked.caption, "確認");
    EXPECT_EQ(asked.icon, PromptIcon::Question);
    EXPECT_EQ(asked.buttons, PromptButtons::YesNo);
    EXPECT_EQ(asked.defaultAnswer, PromptAnswer::No);
    EXPECT_EQ(m_prompter.AskedSoFar()[1].message.text, c.closing);
    // After No, "ア" has no code and "イ" keeps 1. After Yes, "ア" gets 7 and "イ" is gone.
    EXPECT_EQ(m_window->Rules().Database()->LookupBrandCode("ア"), c.code);
    EXPECT_EQ(m_window->Rules().Database()->LookupBrandCode("イ"), c.code.empty() ? "1" : "");
  }
}

// The test database's tops are レディース (code 1), 家電 (7), 空 (9); 家電 has
// テレビ 71, カメラ 72, オーディオ 73. Today's tree lists 家電 first and
// its categories in another order: the choice follows the codes.
TEST_F(RebuildWindowTest, ACategoryRebuildKeepsTheChoiceByCode) {
  sim::MarketSimOptions options;
  SimServer server(options);
  // "レディース" now hangs under a new top (3088). The 家電 children come in displayOrder 73, 74, 71, 72,
  // so テレビ and カメラ are no longer nodes 0 and 1.
  server->AddRoute(
      "GET", "/master/v2/datasets/item_categories",
      [](const sim::SimRequest&) {
        sim::SimResponse r;
        r.body =
            R"({"itemCategories":[)"
            R"({"id":"3088","name":"ファッション","displayOrder":"20","hasChild":true},)"
            R"({"id":"7","name":"家電","displayOrder":"10","hasChild":true},)"
            R"({"id":"1","name":"レディース","level":"1","parentCategoryId":"3088"},)"
            R"({"id":"11","name":"トップス","level":"2","parentCategoryId":"1"},)"
            R"({"id":"111","name":"Tシャツ","level":"3","parentCategoryId":"11"},)"
            R"({"id":"112","name":"ニット","level":"3","parentCategoryId":"11"},)"
            R"({"id":"12","name":"ジャケット","level":"2","parentCategoryId":"1"},)"
            R"({"id":"121","name":"コート","level":"3","parentCategoryId":"12"},)"
            R"({"id":"73","name":"オーディオ","level":"1","displayOrder":"1","parentCategoryId":"7"},)"
            R"({"id":"74","name":"新製品","level":"1","displayOrder":"2","parentCategoryId":"7"},)"
            R"({"id":"71","name":"テレビ","level":"1","displayOrder":"3","parentCategoryId":"7"},)"
            R"({"id":"72","name":"カメラ","level":"1","displayOrder":"4","parentCategoryId":"7"}]})";
        return r;
      },
      sim::RouteKind::Api);
  WriteServiceFile(Paths().ServiceFile(), server.Config());
  WriteTestDatabase(Paths().DatabaseFile());
  MakeWindow(RebuildCommands(Paths(), m_prompter, [](const std::string&) {}));
  m_window->btnGetCategory->setEnabled(true);  // nothing in the program does this
  // Index 2 of the old list (すべて, レディース, 家電, 空) is 家電.
  PickTopCategory(2);
  m_window->Rules().Categories().PropagateCheck(0, true);  // テレビ
  m_window->Rules().Categories().PropagateCheck(1, true);  // カメラ

  // Only one prompt comes, the closing message, answered Ok.
  m_prompter.AnswerMessage(PromptAnswer::Ok);
  m_window->btnGetCategory->click();
  ASSERT_EQ(m_prompter.AskedSoFar().size(), 1u);
  EXPECT_EQ(m_prompter.AskedSoFar()[0].message.text, "終了\n取得元: カテゴリデータセット");
  EXPECT_EQ(m_window->cmbCtgr->count(), 3);  // （指定なし）, 家電, レディース
  // 家電 moves from index 2 to 1 and stays chosen because its code is 7.
  EXPECT_EQ(m_window->cmbCtgr->currentIndex(), 1);
  EXPECT_EQ(m_window->cmbCtgr->currentText(), "家電");
  const auto& tree = m_window->Rules().Categories();
  // The four nodes are 73, 74, 71, 72. The checks follow codes 71 and 72 to their new positions 2
  // and 3.
  ASSERT_EQ(tree.NodeCount(), 4);
  EXPECT_EQ(tree.CheckedCodes(), (std::vector<std::string>{"71", "72"}));
}

}  // namespace
}  // namespace brisvane::test
