// The time-left estimate of the command line's progress bar.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/CliHost.h"
#include "cli/TimeLeft.h"

namespace brisvane::cli {
namespace {

using std::chrono::milliseconds;

TEST(TimeLeft, CountsThePausesToCome) {
  struct Case {
    RunPosition position;
    milliseconds expected;
  } cases[] = {
      {{}, milliseconds(0)},
      {{.itemsLeft = 1}, milliseconds(900)},                           // 800 + 100 per item
      {{.itemsLeft = 4, .searchesLeft = 2, .itemsPerSearch = 10}, milliseconds(4 * 900 + 2 * (500 + 9000))},
      {{.searchesLeft = 3}, milliseconds(1500)},                        // searches that find nothing
      {{.itemsLeft = 30, .sellerListsLeft = 1}, milliseconds(800 + 30 * 900)},
      {{.itemsLeft = -2, .searchesLeft = -1}, milliseconds(0)},
      // Further pages: 500 ms each for a search, 800 ms for a seller's list.
      {{.itemsLeft = 1, .searchPagesLeft = 2}, milliseconds(900 + 2 * 500)},
      {{.searchesLeft = 1, .itemsPerSearch = 250}, milliseconds(3 * 500 + 250 * 900)},
      {{.itemsLeft = 45, .sellerListsLeft = 2}, milliseconds(2 * 800 + 45 * 900)},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeLeft(c.position), c.expected) << c.expected.count();
}

TEST(TimeLeft, FurtherPages) {
  struct Case {
    int limit, done, pageSize, expected;
  } cases[] = {
      {250, 1, 120, 2}, {250, 120, 120, 2},  // the 120th item still comes from page 1
      {250, 121, 120, 1}, {250, 250, 120, 0}, {120, 1, 120, 0}, {0, 0, 120, 0}, {50, 30, 30, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FurtherPages(c.limit, c.done, c.pageSize), c.expected) << c.limit << " " << c.done;
  }
}

TEST(TimeLeft, Text) {
  struct Case {
    milliseconds left;
    const char* text;
  } cases[] = {
      {milliseconds(0), "残り約0秒"},
      {milliseconds(900), "残り約1秒"},
      {milliseconds(59'000), "残り約59秒"},
      {milliseconds(60'000), "残り約1分00秒"},
      {milliseconds(125'100), "残り約2分06秒"},
      {milliseconds(3'600'000), "残り約1時間00分"},
      {milliseconds(90'000'000), "残り約25時間00分"},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeLeftText(c.left), c.text) << c.left.count();
}

// The host's bar as drawn on a terminal: its last redraw.
class HostBar : public ::testing::Test {
 protected:
  std::string LastDraw() {
    const std::string text = m_out.str();
    return text.substr(text.rfind('\r') + 1);
  }

  std::ostringstream m_out;
};

TEST_F(HostBar, SearchesToComeExpectTheItemsFoundSoFar) {
  CliHost host(true, false, m_out);
  host.ResetProgress(3);
  host.StepProgress();
  EXPECT_EQ(LastDraw().find("残り"), std::string::npos) << "nothing known yet";
  host.ShowStatus("トップス : 1/10件 取得中");
  host.CountItems(1, 10);
  // 10 items of this search, then two searches expected to find 10 each.
  EXPECT_NE(LastDraw().find("1/3 トップス : 1/10件 取得中  残り約28秒"), std::string::npos) << LastDraw();
  host.CountItems(10, 10);
  host.StepProgress();  // the second search is posted, its answer not yet in
  EXPECT_NE(LastDraw().find("残り約19秒"), std::string::npos) << LastDraw();
  host.CountItems(1, 2);
  // 2 items here, then one search expected to find 6 ((10 + 2) / 2).
  EXPECT_NE(LastDraw().find("残り約8秒"), std::string::npos) << LastDraw();
}

TEST_F(HostBar, SellerRunCountsTheListThenItsItems) {
  CliHost host(true, true, m_out);
  host.ResetProgress(5);
  EXPECT_NE(LastDraw().find("残り約6秒"), std::string::npos) << LastDraw();  // 800 + 5 * 900
  host.StepProgress();
  host.CountItems(1, 5);
  EXPECT_NE(LastDraw().find("1/5"), std::string::npos);
  EXPECT_NE(LastDraw().find("残り約5秒"), std::string::npos) << LastDraw();  // 5 * 900
}

TEST_F(HostBar, SellerRunCountsTheListPagesToCome) {
  CliHost host(true, true, m_out);
  host.ResetProgress(50);
  EXPECT_NE(LastDraw().find("残り約47秒"), std::string::npos) << LastDraw();  // 2 * 800 + 50 * 900
  host.StepProgress();
  host.CountItems(1, 50);
  EXPECT_NE(LastDraw().find("残り約46秒"), std::string::npos) << LastDraw();  // 800 + 50 * 900
}

}  // namespace
}  // namespace brisvane::cli
