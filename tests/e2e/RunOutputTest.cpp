// What a whole run writes into its file: rows a CSV reader takes apart into
// 45 fields whatever the answers hold, and the file's encoding.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

#include "RunFixture.h"
#include "run/StartChecks.h"
#include "export/ItemRecord.h"

namespace brisvane::test {
namespace {

using Record = std::vector<std::string>;

// A strict reader of quoted CSV (RFC 4180): nothing for a file it cannot read.
std::optional<std::vector<Record>> ReadQuotedCsv(std::string_view bytes) {
  std::vector<Record> records;
  Record record;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] != '"') return std::nullopt;
    std::string field;
    for (++i;; ++i) {
      if (i >= bytes.size()) return std::nullopt;
      if (bytes[i] != '"') {
        field += bytes[i];
      } else if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        ++i;
        break;
      }
    }
    record.push_back(field);
    if (bytes.substr(i, 1) == ",") {
      ++i;
    } else if (bytes.substr(i, 2) == "\r\n") {
      i += 2;
      records.push_back(std::move(record));
      record.clear();
    } else {
      return std::nullopt;
    }
  }
  if (!record.empty()) return std::nullopt;
  return records;
}

// Every item request answers this frozen listing (under the ID asked for)
// with `from` replaced by `to`.
void AnswerItemsWith(RunFixture& f, const std::vector<std::pair<std::string, std::string>>& edits) {
  std::string body = ReadBytes(E2eDir() / "catalog" / "items" / "m27103948571.json");
  for (const auto& [from, to] : edits) {
    const auto at = body.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    body.replace(at, from.size(), to);
  }
  f.sim->AddRoute("GET", "/items/get", [body](const sim::SimRequest& request) {
    sim::SimResponse r;
    r.body = body;
    const std::string id = R"("id":"m27103948571")";
    r.body.replace(r.body.find(id), id.size(),
                   R"("id":")" + request.QueryParam("id").value_or("") + "\"");
    return r;
  });
}

TEST(RunOutput, QuotedValues) {
  RunFixture f;
  AnswerItemsWith(f, {{R"("price":45000)", R"("price":"45\"000")"},
                      {R"("seller":{"id":123456789)", R"("seller":{"id":"1234\"56789")"}});
  SearchConditions c;
  c.count = 2;
  const RunOutcome out = f.Run(c);
  // Text where the site sends numbers is a changed layout; the rows are written all the same.
  ASSERT_EQ(out.resultCode, RunResult::LayoutChanged);
  EXPECT_EQ(out.summary.items.mismatchColumns, (std::set<int>{col::Price, col::SellerId}));
  const auto records = ReadQuotedCsv(out.csv);
  ASSERT_TRUE(records) << out.csv;
  ASSERT_EQ(records->size(), 3u);
  for (const Record& r : *records) EXPECT_EQ(r.size(), 45u);
  EXPECT_NE((*records)[1][col::Price - 1].find('"'), std::string::npos)
      << "the quote is kept, doubled";
}

TEST(RunOutput, Encodings) {
  const std::string name = "Bag 😀 ❤︎ 限定";
  struct Case {
    CsvEncoding encoding;
    std::string start;  // the file's first bytes
    std::string name;   // the name column's bytes
    std::size_t replaced;
  } cases[] = {
      {CsvEncoding::Cp932, "\"\x8F\xA4\x95\x69ID\"", "Bag ? ?? \x8C\xC0\x92\xE8", 3},
      {CsvEncoding::Utf8Bom, "\xEF\xBB\xBF\"商品ID\"", name, 0},
  };
  for (const auto& c : cases) {
    RunFixture f;
    AnswerItemsWith(f, {{"ルイヴィトン モノグラム ポシェット・アクセソワール", name}});
    f.format.encoding = c.encoding;
    SearchConditions c1;
    c1.count = 1;
    const RunOutcome out = f.Run(c1);
    ASSERT_EQ(out.resultCode, RunResult::Rows);
    EXPECT_EQ(out.csv.substr(0, c.start.size()), c.start);
    const std::string field = ",\"" + c.name + "\",";
    EXPECT_NE(out.csv.find(field), std::string::npos);
    EXPECT_EQ(out.summary.replaced, c.replaced);
  }
}

// The end of the n-th line (the header is line 1).
std::size_t EndOfLine(const std::string& csv, int n) {
  std::size_t at = 0;
  for (int i = 0; i < n; ++i) at = csv.find("\r\n", at) + 2;
  return at;
}

TEST(RunOutput, Resume) {
  const std::string whole = ReadBytes(E2eDir() / "expected" / "all-categories-4.csv");
  const std::size_t twoRows = EndOfLine(whole, 3);
  const struct {
    const char* label;
    std::string before;
  } cases[] = {
      {"two rows of a cancelled run", whole.substr(0, twoRows)},
      {"ending in half a row", whole.substr(0, twoRows + (EndOfLine(whole, 4) - twoRows) / 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    RunFixture f;
    const auto out = f.dir / "out.csv";
    std::ofstream(out, std::ios::binary) << c.before;
    f.start = OutputStart::Continue;
    SearchConditions conditions;
    // The file's items are passed over without counting: two more make the four.
    conditions.count = 2;
    const RunOutcome run = f.Run(conditions);
    EXPECT_EQ(run.resultCode, RunResult::Rows);
    EXPECT_EQ(run.csv, whole);
    EXPECT_EQ(run.summary.alreadyWritten, 2);
    std::vector<std::string> requested;
    for (const auto& r : f.sim->RequestsTo("/items/get")) requested.push_back(r.target);
    EXPECT_EQ(requested, (std::vector<std::string>{"/items/get?id=m17263549081",
                                                   "/items/get?id=m38472910563"}));
  }
}

TEST(RunOutput, ResumeOtherEncoding) {
  RunFixture f;
  const auto out = f.dir / "out.csv";
  const std::string before = ReadBytes(E2eDir() / "expected" / "all-categories-4.csv");
  std::ofstream(out, std::ios::binary) << before;
  f.start = OutputStart::Continue;
  f.format.encoding = CsvEncoding::Utf8Bom;
  const RunOutcome run = f.Run(SearchConditions{});
  EXPECT_EQ(run.resultCode, std::nullopt);
  EXPECT_EQ(run.csv, std::string(messages::kCannotContinue) + "\n" + out.string());
  EXPECT_EQ(ReadBytes(out), before);
  EXPECT_TRUE(f.sim->Requests().empty());
}

}  // namespace
}  // namespace brisvane::test
