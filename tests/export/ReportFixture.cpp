// Writes a run report of known content for the browser test: prices in three
// of the histogram's buckets, so the screenshot must show three bars.
#include <cstdio>

#include "export/RunReport.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: report_fixture OUT.html\n");
    return 2;
  }
  using namespace brisvane;
  RunReportInput input;
  input.title = "メルカリ商品一覧_レディース.csv";
  input.conditions = {{"キーワード", "ワンピース"}, {"出力順序", "出品の新しい順"}};
  input.counts = {5, 30, 1, 2};
  const char* prices[] = {"1200", "1800", "2500", "2900", "9800"};
  int n = 0;
  for (const char* price : prices) {
    ItemRecord r;
    r[col::ItemId] = "m" + std::to_string(1000 + n);
    r[col::Name] = "ワンピース " + std::to_string(++n);
    r[col::Price] = price;
    r[col::SaleStatus] = "販売中";
    r[col::ListedAt] = "2026/12/0" + std::to_string(n) + " 10:00";
    r[col::ItemPage] = "https://jp.mercari.com/item/" + r[col::ItemId];
    input.newRows.push_back(r);
  }
  return WriteRunReport(argv[1], input) ? 0 : 1;
}
