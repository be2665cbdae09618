// The workbook from the command line: `collect --xlsx` after a run, and
// `to-xlsx` for an existing file, each as its own process.
#include <gtest/gtest.h>

#include <fstream>

#include "export/CsvWriter.h"
#include "export/WorkbookReadBack.h"
#include "refdata/DefaultContent.h"
#include "support/CliRunner.h"
#include "support/FileBytes.h"
#include "support/SimFixture.h"
#include "support/TempDir.h"

namespace brisvane::test {
namespace {

class WorkbookCommand : public ::testing::Test {
 protected:
  WorkbookCommand() {
    std::filesystem::create_directories(m_dir / "db");
    std::ofstream(m_dir / "db" / "service.ini")
        << "[Service]\nApiBase=" << m_server.BaseUrl()
        << "\nCategoryPageBase=" << m_server.BaseUrl() << "\nAllowPlainHttp=1\n";
    BuildDefaultDatabase(m_dir / "db" / "bv_data.db", BRISVANE_SEED_DIR);
  }

  CliRun Cli(const std::string& arguments) { return RunCli(BRISVANE_CLI, arguments, true); }

  SimServer m_server;
  TempDir m_dir;
};

TEST_F(WorkbookCommand, CollectWritesTheWorkbookOfItsRows) {
  const std::string out = (m_dir / "run.csv").string();
  CliRun run = Cli("collect --data-dir " + m_dir.Path().string() + " --out " + out +
                   " --top 1 --count 3 --xlsx");
  ASSERT_EQ(run.exitCode, 0);
  const WorkbookReadBack book = ReadWorkbook((m_dir / "run.xlsx").string());
  ASSERT_TRUE(book.read);
  EXPECT_EQ(book.sheet, "レディース");  // the top category's name
  EXPECT_EQ(book.filter, "A1:AS4");     // the header and three rows
  EXPECT_EQ(book.At(2, 5).type, "n");   // price
  EXPECT_FALSE(book.At(2, 45).link.empty());

  // The same file converted afterwards gives the same cells.
  CliRun again = Cli("to-xlsx " + out + " --out " + (m_dir / "again.xlsx").string());
  ASSERT_EQ(again.exitCode, 0);
  const WorkbookReadBack converted = ReadWorkbook((m_dir / "again.xlsx").string());
  EXPECT_EQ(converted.cells.size(), book.cells.size());
  EXPECT_EQ(converted.At(4, 1).value, book.At(4, 1).value);
}

TEST_F(WorkbookCommand, ToXlsxRefusesAFileOfAnotherProgram) {
  const auto other = m_dir / "other.csv";
  std::ofstream(other) << "a,b\r\n1,2\r\n";
  CliRun run = Cli("to-xlsx " + other.string());
  EXPECT_EQ(run.exitCode, 2);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_NE(run.lines.back().find("other.csv"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "other.xlsx"));

  CliRun missing = Cli("to-xlsx " + (m_dir / "missing.csv").string());
  EXPECT_EQ(missing.exitCode, 2);
}

// A text longer than a cell holds is cut in the workbook, and the command
// says how many cells were; the workbook never replaces the CSV file.
TEST_F(WorkbookCommand, ToXlsxCountsTheCellsItCut) {
  const auto csv = m_dir / "long.csv";
  {
    std::ofstream out(csv, std::ios::binary);
    CsvWriter writer(out, CsvFormat{CsvEncoding::Utf8Bom, false});
    ItemRecord row;
    row[col::ItemId] = "m1";
    row[col::Description] = std::string(40000, 'x');
    ASSERT_TRUE(writer.WriteHeader());
    ASSERT_TRUE(writer.WriteRow(row));
  }
  CliRun run = Cli("to-xlsx " + csv.string());
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.back(), (m_dir / "long.xlsx").string() +
                                  " に書き出しました（Excelのセルに収まらず「…」で切った値 1件）");

  const std::string before = ReadBytes(csv);
  CliRun onto = Cli("to-xlsx " + csv.string() + " --out " + csv.string());
  EXPECT_EQ(onto.exitCode, 2);
  EXPECT_EQ(ReadBytes(csv), before);
}

}  // namespace
}  // namespace brisvane::test
