// The time-left estimate of the command line's progress bar.
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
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
      {{.itemsLeft = 1}, milliseconds(900)},  // 800 + 100 per item
      // Searches not yet answered count with their own pause only.
      {{.itemsLeft = 4, .searchesLeft = 2}, milliseconds(4 * 900 + 2 * 500)},
      {{.searchesLeft = 3}, milliseconds(1500)},
      {{.itemsLeft = 30, .sellerListsLeft = 1}, milliseconds(800 + 30 * 900)},
      {{.itemsLeft = -2, .searchesLeft = -1}, milliseconds(0)},
      // Further pages: 500 ms each for a search, 800 ms for a seller's list.
      {{.itemsLeft = 1, .searchPagesLeft = 2}, milliseconds(900 + 2 * 500)},
      {{.itemsLeft = 45, .sellerListsLeft = 2}, milliseconds(2 * 800 + 45 * 900)},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeLeft(c.position), c.expected) << c.expected.count();
}

TEST(TimeLeft, FurtherPages) {
  struct Case {
    int limit, done, pageSize, expected;
  } cases[] = {
      {250, 1, 120, 2},   {250, 120, 120, 2},  // the 120th item still comes from page 1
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

// A run over three categories: 10 items, none, 250 items (two further
// pages). The estimate counts what is known and shows the categories whose
// items are not known yet apart: it never exceeds what the rest of the run
// takes, and never falls below the searches' pauses still certain to come.
TEST_F(HostBar, ThreeCategoriesCountOnlyWhatIsKnown) {
  CliHost host(true, false, m_out);
  using Call = std::function<void()>;
  const Call step = [&] { host.StepProgress(); };
  const auto items = [&](int done, int limit) {
    return Call([&host, done, limit] { host.CountItems(done, limit); });
  };
  constexpr int kSearch = 500, kItem = 900;
  const struct {
    const char* label;
    Call call;
    const char* estimate;
    int rest;      // ms of pauses the rest of this run takes
    int searches;  // searches not yet answered
  } script[] = {
      {"start", [&] { host.ResetProgress(3); }, "残り約2秒 + 3分類", 5 * kSearch + 260 * kItem, 3},
      {"first search posted", step, "残り約2秒 + 3分類", 5 * kSearch + 260 * kItem, 3},
      {"its first item", items(1, 10), "残り約10秒 + 2分類", 4 * kSearch + 260 * kItem, 2},
      {"its last item", items(10, 10), "残り約2秒 + 2分類", 4 * kSearch + 251 * kItem, 2},
      {"second search posted", step, "残り約1秒 + 2分類", 4 * kSearch + 250 * kItem, 2},
      {"it finds nothing", items(0, 0), "残り約1秒 + 1分類", 3 * kSearch + 250 * kItem, 1},
      {"third search posted", step, "残り約1秒 + 1分類", 3 * kSearch + 250 * kItem, 1},
      {"its first item", items(1, 250), "残り約3分46秒", 2 * kSearch + 250 * kItem, 0},
      {"on its third page", items(241, 250), "残り約9秒", 10 * kItem, 0},
  };
  for (const auto& s : script) {
    SCOPED_TRACE(s.label);
    s.call();
    const std::string draw = LastDraw();
    const std::size_t at = draw.find("残り");
    ASSERT_NE(at, std::string::npos) << draw;
    EXPECT_EQ(draw.substr(at, draw.find('\x1b') - at), s.estimate);
    const std::optional<RunPosition> position = host.Position();
    ASSERT_TRUE(position);
    EXPECT_EQ(position->searchesLeft, s.searches);
    EXPECT_LE(TimeLeft(*position), milliseconds(s.rest));
    EXPECT_GE(TimeLeft(*position), milliseconds(s.searches * kSearch));
  }
}

// The bar fills over the whole run as the window's does: a run of one
// category is not full at its 8th item of 31, and full at its last.
TEST_F(HostBar, OneCategoryFillsByItsItems) {
  CliHost host(true, false, m_out);
  const auto filled = [this] {
    const std::string draw = LastDraw();
    return std::count(draw.begin(), draw.begin() + static_cast<long>(draw.find(']')), '#');
  };
  host.ResetProgress(1);
  host.StepProgress();
  EXPECT_EQ(filled(), 0) << LastDraw();
  host.CountItems(8, 31);
  EXPECT_EQ(filled(), 8 * 24 / 31) << LastDraw();
  host.CountItems(31, 31);
  EXPECT_EQ(filled(), 24) << LastDraw();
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
