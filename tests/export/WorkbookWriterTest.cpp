// The workbook beside the CSV file, read back as a spreadsheet reads it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "WorkbookReadBack.h"
#include "export/CsvWriter.h"
#include "export/WorkbookWriter.h"
#include "support/TempDir.h"

namespace brisvane {
namespace {

using test::ReadWorkbook;
using test::TempDir;

// A row whose text a spreadsheet would love to turn into numbers and dates.
ItemRecord TrickyRow() {
  ItemRecord r;
  r[col::ItemId] = "m12345678901";
  r[col::Name] = "サイズ02 Tシャツ/カットソー";
  r[col::Description] = "JAN 4901234567894";
  r[col::Price] = "58000";
  r[col::ListedAt] = "2026/01/02 10:20";
  r[col::Category1] = "1/2";
  r[col::Category2] = "2026-01-02";
  r[col::Category3] = "4901234567894";
  r[col::Brand] = "1234567890123456789";
  r[col::Size] = "02";
  r[col::ShippingFrom] = "0120";
  r[col::Likes] = "7";
  r[col::Comments] = "0";
  r[col::SellerId] = "123456789";
  r[col::SellerGood] = "15";
  r[col::SellerBad] = "";
  r[col::SellerPage] = "https://jp.mercari.com/user/profile/123456789";
  r[col::Photo1] = "https://static.mercdn.net/item/detail/orig/photos/m12345678901_1.jpg";
  r[col::ItemPage] = "https://jp.mercari.com/item/m12345678901";
  return r;
}

TEST(Workbook, CountsAreNumbersLinksAreLinksEverythingElseStaysText) {
  TempDir dir;
  const auto path = dir / "out.xlsx";
  ASSERT_TRUE(WriteWorkbook(path, "靴/スニーカー", {TrickyRow()}).Ok());
  const auto book = ReadWorkbook(path.string());
  ASSERT_TRUE(book.read);

  EXPECT_EQ(book.sheet, "靴／スニーカー");
  EXPECT_EQ(book.frozen, "A2");
  EXPECT_EQ(book.filter, "A1:AS2");
  EXPECT_EQ(book.At(1, col::ItemId).value, "商品ID");

  struct Expect {
    int column;
    const char* type;
    const char* value;
  };
  for (const Expect& e :
       {Expect{col::Price, "n", "58000"}, Expect{col::Likes, "n", "7"},
        Expect{col::Comments, "n", "0"}, Expect{col::SellerGood, "n", "15"},
        Expect{col::Size, "s", "02"}, Expect{col::ShippingFrom, "s", "0120"},
        Expect{col::Category1, "s", "1/2"}, Expect{col::Category2, "s", "2026-01-02"},
        Expect{col::Category3, "s", "4901234567894"},
        Expect{col::Brand, "s", "1234567890123456789"},
        Expect{col::ListedAt, "s", "2026/01/02 10:20"}, Expect{col::SellerId, "s", "123456789"}}) {
    SCOPED_TRACE(e.column);
    EXPECT_EQ(book.At(2, e.column).type, e.type);
    EXPECT_EQ(book.At(2, e.column).value, e.value);
  }
  EXPECT_EQ(book.At(2, col::SellerBad).value, "");  // an empty cell stays empty
  EXPECT_EQ(book.At(2, col::ItemPage).link, "https://jp.mercari.com/item/m12345678901");
  EXPECT_EQ(book.At(2, col::SellerPage).link, "https://jp.mercari.com/user/profile/123456789");
  EXPECT_EQ(book.At(2, col::Photo1).link, "");
}

// Whatever text the site sent, every spreadsheet opens the workbook: the
// characters XML forbids (and bytes that are no UTF-8) become U+FFFD, a text
// over a cell's 32,767 characters is cut with 「…」 and counted; a text that
// fills a cell exactly is whole.
TEST(Workbook, EveryCellHoldsTextXmlAllows) {
  TempDir dir;
  const auto path = dir / "out.xlsx";
  const std::string fffd = "\xEF\xBF\xBD";
  ItemRecord r;
  r[col::ItemId] = "m1";
  // U+FFFE, U+FFFF, a C0 control, a lone surrogate (3 bytes no UTF-8 allows).
  r[col::Name] =
      "a\xEF\xBF\xBE"
      "b\xEF\xBF\xBF"
      "c\x01"
      "d\xED\xA0\x80"
      "e";
  std::string longText;
  for (int i = 0; i < 40000; ++i) longText += "あ";
  r[col::Description] = longText;
  std::string exactFit;
  for (int i = 0; i < 32767; ++i) exactFit += "い";
  r[col::SellerName] = exactFit;
  const Result<WorkbookWritten> outcome = WriteWorkbook(path, "a\xEF\xBF\xBF", {r});
  ASSERT_TRUE(outcome.Ok()) << outcome.Cause();
  EXPECT_EQ(outcome->cutCells, 1);

  const auto book = ReadWorkbook(path.string());
  ASSERT_TRUE(book.read);
  EXPECT_EQ(book.sheet, "a" + fffd);
  EXPECT_EQ(book.At(2, col::Name).value,
            "a" + fffd + "b" + fffd + "c" + fffd + "d" + fffd + fffd + fffd + "e");
  EXPECT_EQ(book.At(2, col::Description).value, longText.substr(0, 32766 * 3) + "…");
  EXPECT_EQ(book.At(2, col::SellerName).value, exactFit);
}

TEST(Workbook, SheetNamesTheFormatAccepts) {
  EXPECT_EQ(WorkbookSheetName(""), "商品一覧");
  EXPECT_EQ(WorkbookSheetName("a[b]:c*d?e\\f"), "a［b］：c＊d？e＼f");
  EXPECT_EQ(WorkbookSheetName("'quoted'"), "_quoted_");
  // 31 characters at most, counted as characters, not bytes.
  EXPECT_EQ(WorkbookSheetName(std::string(20, 'x') + "ああああああああああああああ"),
            std::string(20, 'x') + "あああああああああああ");
}

// Both encodings of the CSV file give the same workbook; a file of another
// program is refused, and no workbook appears.
TEST(Workbook, FromEitherEncodingOfTheCsvFile) {
  TempDir dir;
  for (CsvEncoding encoding : {CsvEncoding::Cp932, CsvEncoding::Utf8Bom}) {
    const auto csv = dir / "rows.csv";
    {
      std::ofstream out(csv, std::ios::binary);
      CsvWriter writer(out, CsvFormat{encoding, false});
      writer.WriteHeader();
      ItemRecord second = TrickyRow();
      second[col::ItemId] = "m2";
      second[col::Description] = "二行の\"説明\", カンマ入り";
      writer.WriteRow(TrickyRow());
      writer.WriteRow(second);
      out << "\"m3\",\"cut";  // a row cut short by a crash is not a row
    }
    const auto xlsx = dir / "rows.xlsx";
    ASSERT_TRUE(WriteWorkbookFromCsv(csv, xlsx, "").Ok());
    const auto book = ReadWorkbook(xlsx.string());
    ASSERT_TRUE(book.read);
    EXPECT_EQ(book.sheet, "商品一覧");
    EXPECT_EQ(book.filter, "A1:AS3");
    EXPECT_EQ(book.At(3, col::ItemId).value, "m2");
    EXPECT_EQ(book.At(3, col::Description).value, "二行の\"説明\", カンマ入り");
    EXPECT_EQ(book.At(2, col::Name).value, "サイズ02 Tシャツ/カットソー");
    EXPECT_EQ(book.At(3, col::Price).type, "n");
  }

  const auto other = dir / "other.csv";
  std::ofstream(other) << "id,name\n1,x\n";
  const Result<WorkbookWritten> refused = WriteWorkbookFromCsv(other, dir / "other.xlsx", "");
  EXPECT_FALSE(refused.Ok());
  EXPECT_FALSE(refused.Cause().empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "other.xlsx"));
}

// The run's workbook of a code page 932 file: the run's rows as they were
// before encoding (¥, 〜, —, an emoji kept), the continued file's earlier rows
// read back from the file, said by the outcome.
TEST(Workbook, ARunsRowsKeepEveryCharacterTheCsvFileCannotHold) {
  TempDir dir;
  const auto csv = dir / "continued.csv";
  ItemRecord earlier = TrickyRow();
  earlier[col::Name] = "前回 ❤︎";
  ItemRecord now = TrickyRow();
  now[col::ItemId] = "m2";
  now[col::Name] = "¥1,000 S〜M — 🎁";
  std::vector<ItemRecord> kept;
  {
    std::ofstream out(csv, std::ios::binary);
    CsvWriter writer(out, CsvFormat{CsvEncoding::Cp932, false});
    writer.WriteHeader();
    writer.WriteRow(earlier);  // an earlier run's row
    writer.KeepWrittenRows(&kept);
    writer.WriteRow(now);
    ItemRecord noId;
    writer.WriteRow(noId);  // no row, nothing kept
  }
  ASSERT_EQ(kept.size(), 1u);
  const auto xlsx = dir / "continued.xlsx";
  const Result<WorkbookWritten> outcome = WriteWorkbookOfRun(csv, xlsx, "", kept);
  ASSERT_TRUE(outcome.Ok()) << outcome.Cause();
  EXPECT_EQ(outcome->rowsFromCp932, 1u);
  EXPECT_NE(WorkbookCp932Note(*outcome).find("前回までの 1件"), std::string::npos);
  const auto book = ReadWorkbook(xlsx.string());
  ASSERT_TRUE(book.read);
  EXPECT_EQ(book.filter, "A1:AS3");
  EXPECT_EQ(book.At(2, col::Name).value, "前回 ??");  // as the file holds it
  EXPECT_EQ(book.At(3, col::Name).value, "¥1,000 S〜M — 🎁");

  // The file of another program is refused as before.
  std::ofstream(dir / "other.csv") << "id,name\n1,x\n";
  EXPECT_FALSE(WriteWorkbookOfRun(dir / "other.csv", dir / "other.xlsx", "", kept).Ok());
}

}  // namespace
}  // namespace brisvane
