#pragma once
// One search per category: the request body, the post, the result count and
// the item IDs of the result pages.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/RunContext.h"

namespace brisvane {

// Items one search answer holds at most (the body asks for this many).
inline constexpr int kSearchPageSize = 120;

// The body for a tree position (negative: the top category of the list).
// Sets ctx.categoryLabel (and ctx.topCategoryCode for a top category).
std::string BuildSearchBody(RunContext& ctx, int treePosition);

// The body of a later page: body (a first page's) asking for pageToken.
std::string SearchBodyForPage(const std::string& body, std::string_view pageToken);

// Posts body, reads the count, caps it and hands each item ID to onItem,
// following the next page while the count asks for more.
void SearchCategory(RunContext& ctx, const std::string& body, const ItemHandler& onItem);

// How the items of a list page are handed on.
struct ItemScan {
  int pageLimit = 0;          // items one answer holds at most
  bool stepProgress = false;  // advance the bar per item
};

// What one page's scan met.
struct PageScan {
  int found = 0;   // items the page names
  int handed = 0;  // items handed on: new to the run, or repeated on this page
};

// The pages of one list: it ends at a page that names no item at all, or
// after three pages in a row that bring nothing new (a site that repeats
// itself forever must not cost a request per item it lists).
class PageWalk {
 public:
  static constexpr int kQuietPagesEnd = 3;
  void Add(const PageScan& page) {
    m_empty = page.found == 0;
    m_quiet = page.handed > 0 ? 0 : m_quiet + 1;
  }
  bool GoesOn() const { return !m_empty && m_quiet < kQuietPagesEnd; }

 private:
  bool m_empty = false;
  int m_quiet = 0;
};

// Newest first, the items a user already has follow the new ones: a scan
// ends after a given number of known items in a row (0: never), the pages
// after that point are not asked for.
class KnownStreak {
 public:
  explicit KnownStreak(int limit = 0) : m_limit(limit) {}
  void Add(bool known) { m_inARow = known ? m_inARow + 1 : 0; }
  bool Ended() const { return m_limit > 0 && m_inARow >= m_limit; }

 private:
  int m_limit = 0;
  int m_inARow = 0;
};

// Hands on the items of one list page, counting ctx.itemsDone, until the
// page limit, ctx.itemLimit or a cancel. Items the run has met already (on
// this page too) are passed over without counting; with a streak, the scan
// ends where it ends.
PageScan HandItems(RunContext& ctx, const std::vector<FoundItem>& items, const ItemScan& scan,
                   const ItemHandler& onItem, KnownStreak* streak = nullptr);

// The status line: label + " : " + done + "/" + limit + "件 取得中".
void ShowRunStatus(RunContext& ctx);

}  // namespace brisvane
