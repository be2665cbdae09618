// The window's brand rebuild against the simulator: a list far smaller than
// the table is put to the user, and only a yes replaces the rows.
#include <QPushButton>

#include "WindowFixture.h"
#include "ui/MaintenanceCommands.h"
#include "refdata/ReferenceDatabase.h"
#include "support/SimFixture.h"

namespace brisvane::test {
namespace {

class RebuildWindowTest : public WindowTest {};

TEST_F(RebuildWindowTest, AFarSmallerBrandListIsReplacedOnlyOnYes) {
  sim::MarketSimOptions options;
  SimServer server(options);
  server->AddRoute(
      "GET", "/master/get_item_brands",
      [](const sim::SimRequest&) {
        sim::SimResponse r;
        r.body =
            R"({"result":"OK","data":[{"brand_initial":"ア","brands":[{"id":7,"name":"ア","sub_name":"A"}]}]})";
        return r;
      },
      sim::RouteKind::Api);
  WriteServiceFile(Paths().ServiceFile(), server.Config());
  WriteTestDatabase(Paths().DatabaseFile());
  ReferenceDatabase::Open(Paths().DatabaseFile())
      ->ReplaceBrandTable({{"イ", "I", "1"}, {"ウ", "U", "2"}, {"エ", "E", "3"}});
  MakeWindow(RebuildCommands(Paths(), m_prompter));
  m_window->btnGetBrand->setEnabled(true);  // nothing in the program does this

  const std::string question =
      "取得したブランドは1件で、登録済みの3件より大幅に少なくなっています。\n登録済みのブランドを置"
      "き換えますか？";
  struct Case {
    PromptAnswer answer;
    std::string closing;
    std::string code;  // of "ア" afterwards
  } cases[] = {
      {PromptAnswer::No,
       "取得したブランドが登録済みのブランドより大幅に少ないため、置き換えませんでした。\n登録済み"
       "のブランドはそのままです。",
       ""},
      {PromptAnswer::Yes, "終了", "7"},
  };
  for (const Case& c : cases) {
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
    EXPECT_EQ(m_window->Rules().Database()->LookupBrandCode("ア"), c.code);
    EXPECT_EQ(m_window->Rules().Database()->LookupBrandCode("イ"), c.code.empty() ? "1" : "");
  }
}

}  // namespace
}  // namespace brisvane::test
