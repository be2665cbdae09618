// Writes a run report of known content for the browser test, through the
// path a run takes (the CSV file, then its page): prices in three of the
// histogram's five bins, so the screenshot must show three bars, and the
// first three items with a photo saved in the given folder, shown from there.
#include <chrono>
#include <cstdio>
#include <fstream>

#include "export/CsvWriter.h"
#include "export/RunReport.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: report_fixture OUT.html PHOTO_DIR\n");
    return 2;
  }
  using namespace brisvane;
  const std::filesystem::path page = argv[1];
  const std::filesystem::path csv = page.parent_path() / "メルカリ商品一覧_レディース.csv";
  {
    std::ofstream out(csv, std::ios::binary);
    CsvWriter writer(out, CsvFormat{CsvEncoding::Utf8Bom, false});
    writer.WriteHeader();
    const char* prices[] = {"1200", "1800", "2500", "2900", "9800"};
    int n = 0;
    for (const char* price : prices) {
      ItemRecord r;
      r[col::ItemId] = "m" + std::to_string(1000 + n);
      r[col::Name] = "ワンピース " + std::to_string(++n);
      r[col::Price] = price;
      r[col::SaleStatus] = n == 2 ? "売り切れ" : "販売中";
      r[col::ListedAt] = "2026/12/0" + std::to_string(n) + " 10:00";
      r[col::ItemPage] = "https://jp.mercari.com/item/" + r[col::ItemId];
      r[col::Photo1] =
          "https://static.mercdn.net/item/detail/orig/photos/" + r[col::ItemId] + "_1.jpg";
      if (!writer.WriteRow(r)) return 1;
    }
  }
  const Outcome written =
      WriteRunReportOfCsv(page, csv, {{"キーワード", "ワンピース"}, {"出力順序", "出品の新しい順"}},
                          {5, 30, 1, 2}, {}, std::chrono::system_clock::now(), argv[2]);
  if (!written) std::fprintf(stderr, "report_fixture: %s\n", written.Cause().c_str());
  return written ? 0 : 1;
}
