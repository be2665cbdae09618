/*
 * Rebuilds the brand table from the brand data set, or from the brand list when the data-set
 * download is refused. Both readers turn a JSON answer into a BrandList, sharing CountedCode for
 * IDs and duplicates and StoredMember for name cleanup. WriteBrands then checks the read status,
 * an empty list and the shrink guard before ReplaceBrandTable writes the rows. The closing message
 * is built in Japanese and adds the counts of entries left out.
 */
#include "refdata/BrandRebuild.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <unordered_set>
#include <nlohmann/json.hpp>

#include "net/DpopProof.h"
#include "net/ServiceEndpoints.h"
#include "net/HttpFetch.h"
#include "refdata/DataSetAccess.h"
#include "text/TextRoutines.h"
#include "platform/Pacer.h"

namespace brisvane {
namespace {

using nlohmann::json;

constexpr const char* kNoAnswer =
    "ブランド一覧を取得できませんでした。\n登録済みのブランドはそのままです。";
constexpr const char* kOtherLayout =
    "ブランド一覧の形式が想定と異なります。\n登録済みのブランドはそのままです。";
constexpr const char* kNoBrands =
    "ブランド一覧にブランドがありませんでした。\n登録済みのブランドはそのままです。";
constexpr const char* kFromDataSet = "ブランドデータセット";
constexpr const char* kFromList = "ブランド一覧";
constexpr const char* kShrinking =
    "取得したブランドが登録済みのブランドより大幅に少ないため、置き換えませんでした。\n"
    "登録済みのブランドはそのままです。";

// As stored names hold them: trimmed, apostrophes as U+2019, without NUL
// characters (counted in `nuls`: a NUL would end the name for some readers).
std::string StoredName(const json& value, int& nuls) {
  // A null, number or other non-string value gives an empty name rather than failing the entry.
  if (!value.is_string()) return {};
  std::string name = value.get<std::string>();
  // "A\0B" becomes "AB" and adds 1 to nuls; the count is shared by every name of the answer.
  const auto nul = std::remove(name.begin(), name.end(), '\0');
  nuls += static_cast<int>(name.end() - nul);
  name.erase(nul, name.end());
  name = TrimCopy(name);
  ReplaceAll(name, "'", "\xE2\x80\x99");
  return name;
}

std::string StoredMember(const json& object, const char* key, int& nuls) {
  auto member = object.find(key);
  return member == object.end() ? std::string() : StoredName(*member, nuls);
}

std::optional<std::string> CodeOf(const json& id) {
  // Unsigned is tried first so values above the long long range keep their digits; negative
  // integers take the second branch.
  if (id.is_number_unsigned()) return std::to_string(id.get<unsigned long long>());
  if (id.is_number_integer()) return std::to_string(id.get<long long>());
  if (id.is_string()) {
    // A quoted " 042 " becomes "42", so it collides with a numeric 42 in the duplicate check.
    if (auto number = ParseInteger(Trim(id.get_ref<const std::string&>()))) {
      return std::to_string(*number);
    }
  }
  return std::nullopt;
}

// The answer's text when a complete answer arrived; the download's ending is
// kept in `fetch` either way.
std::optional<std::string> DownloadBrandList(const RebuildContext& context, FetchResult& fetch) {
  const std::string url = endpoints::BrandListUrl(context.service);
  context.scratch.Clear();
  // The answer goes to the scratch file and is read back from it below.
  fetch = context.fetch.GetToFileWithHeader(
      url, context.scratch.Path(), [&] { return "DPoP: " + context.proofs.MakeProof("GET", url); },
      AnswerKind::BrandList);
  // The pause follows every download, whole or not.
  context.pacer.Pause(std::chrono::milliseconds(500));
  // A cut-short or failed download yields nothing, which the caller reads as Incomplete.
  if (!IsWholeAnswer(fetch)) return std::nullopt;
  std::ifstream in(context.scratch.Path(), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the closing message adds about the entries left out.
std::string DroppedLines(const BrandList& list) {
  std::string lines;
  if (list.withoutCode > 0) {
    lines += "\nIDが数値でないブランド " + std::to_string(list.withoutCode) + "件を除きました。";
  }
  if (list.duplicates > 0) {
    lines += "\n重複したブランドID " + std::to_string(list.duplicates) + "件を除きました。";
  }
  if (list.nulRemoved > 0) {
    lines += "\nブランド名からNUL文字 " + std::to_string(list.nulRemoved) + "個を取り除きました。";
  }
  return lines;
}

// One line, whatever the values hold.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// Guards and writes what was read; `source` names where it came from.
RebuildResult WriteBrands(ReferenceDatabase& db, const RebuildContext& context,
                          const BrandListRead& read, RebuildResult result, const char* source) {
  // On both early returns the counts stay as they were in the result passed in.
  if (read.status == BrandListStatus::Incomplete) {
    result.outcome = RebuildOutcome::NoAnswer;
    result.message = kNoAnswer;
    return result;
  }
  if (read.status == BrandListStatus::OtherLayout) {
    result.outcome = RebuildOutcome::Mismatch;
    result.message = kOtherLayout;
    return result;
  }
  const BrandList& list = read.list;
  result.counted = list.counted;
  result.withoutCode = list.withoutCode;
  result.duplicates = list.duplicates;
  result.nulRemoved = list.nulRemoved;
  if (list.brands.empty()) {
    result.outcome = RebuildOutcome::NothingFound;
    // With no brands left, the message still says why, e.g. when every ID was non-numeric.
    result.message = kNoBrands + DroppedLines(list);
    return result;
  }
  // The pair is the new row count against the rows stored now; a shrink without a confirmShrink
  // callback is always refused.
  result.shrink = {static_cast<int>(list.brands.size()), db.RowCount(ReferenceTable::Brands)};
  if (IsShrinking(result.shrink) &&
      !(context.confirmShrink && context.confirmShrink(result.shrink))) {
    result.outcome = RebuildOutcome::Shrinking;
    result.message = kShrinking;
    return result;
  }
  BrandWriteCount written = db.ReplaceBrandTable(
      list.brands,
      [&](int counter) {
        if (context.progress) context.progress(std::to_string(counter) + "件");
      },
      [&](const std::string& statement) {
        // Rejected statements are flattened to one line before the callback sees them.
        if (context.rejectedRow) context.rejectedRow(OneLine(statement));
      },
      {source, FilledNow()});
  result.rows = written.written;
  result.rejected = written.rejected;
  // Rows were kept but the database took none of them: the table is reported as empty of new
  // brands.
  if (written.written == 0) {
    result.outcome = RebuildOutcome::NothingFound;
    result.message = kNoBrands;
    return result;
  }
  result.outcome = RebuildOutcome::Replaced;
  result.message = std::string(kRebuildDone) + DroppedLines(list);
  if (written.rejected > 0) {
    result.message += "\nデータベースが受け付けなかったブランド " +
                      std::to_string(written.rejected) + "件を除きました。";
  }
  return result;
}

// The brand's code, counting the entry; nothing (counted as dropped, and
// why) for an entry without a whole-number ID or with an ID met before.
std::optional<std::string> CountedCode(const json& brand, BrandList& list,
                                       std::unordered_set<std::string>& codes) {
  // Counted before any check, so counted equals brands plus withoutCode plus duplicates.
  ++list.counted;
  auto id = brand.find("id");
  std::optional<std::string> code = id != brand.end() ? CodeOf(*id) : std::nullopt;
  if (!code) {
    ++list.withoutCode;
    return std::nullopt;
  }
  // The table holds each brand once: a repeated ID would also inflate the
  // count the next rebuild's shrink guard compares with.
  if (!codes.insert(*code).second) {
    ++list.duplicates;
    return std::nullopt;
  }
  return code;
}

}  // namespace

BrandListRead ReadBrandList(std::string_view answer) {
  BrandListRead read;
  // Parsing without exceptions: a cut-short or non-JSON answer is discarded and keeps the default
  // Incomplete status.
  const json document = json::parse(answer, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return read;
  // From here on, any structural mismatch returns OtherLayout and drops the brands gathered so
  // far.
  read.status = BrandListStatus::OtherLayout;
  if (!document.is_object()) return read;
  std::unordered_set<std::string> codes;
  auto data = document.find("data");
  if (data == document.end() || !data->is_array()) return read;
  for (const json& group : *data) {
    // One malformed group or brand fails the whole answer, not just that entry.
    if (!group.is_object()) return read;
    auto brands = group.find("brands");
    if (brands == group.end() || !brands->is_array()) return read;
    for (const json& brand : *brands) {
      if (!brand.is_object()) return read;
      auto code = CountedCode(brand, read.list, codes);
      if (!code) continue;
      read.list.brands.push_back({StoredMember(brand, "name", read.list.nulRemoved),
                                  StoredMember(brand, "sub_name", read.list.nulRemoved), *code});
    }
  }
  read.status = BrandListStatus::Read;
  return read;
}

BrandListRead ReadBrandDataSet(std::string_view answer) {
  BrandListRead read;
  const json document = json::parse(answer, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return read;
  read.status = BrandListStatus::OtherLayout;
  if (!document.is_object()) return read;
  auto brands = document.find("itemBrands");
  if (brands == document.end() || !brands->is_array()) return read;
  std::unordered_set<std::string> codes;
  int& nuls = read.list.nulRemoved;
  for (const json& brand : *brands) {
    if (!brand.is_object()) return read;
    auto code = CountedCode(brand, read.list, codes);
    if (!code) continue;
    const std::string shown = StoredMember(brand, "name", nuls);
    const std::string furigana = StoredMember(brand, "nameJaFurigana", nuls);
    const std::string pronunciation = StoredMember(brand, "jaPronunciation", nuls);
    const std::string second = StoredMember(brand, "subname", nuls);
    // Name: the katakana reading, as the table has always held it.
    BrandRow row{!furigana.empty()        ? furigana
                 : !pronunciation.empty() ? pronunciation
                                          : shown,
                 shown, *code};
    // A reading already chosen as Name is skipped, so in the example above only a differing
    // subname would be added.
    for (const std::string* other : {&second, &pronunciation}) {
      if (!other->empty() && *other != row.name && *other != row.subName) {
        row.otherSpellings.push_back(*other);
      }
    }
    read.list.brands.push_back(std::move(row));
  }
  read.status = BrandListStatus::Read;
  return read;
}

RebuildResult RebuildBrandTable(ReferenceDatabase& db, const RebuildContext& context) {
  RebuildResult fromDataSet;
  const auto dataSet =
      DownloadDataSet(context, endpoints::BrandDataSetUrl(context.service), fromDataSet.fetch);
  // The list is tried only when the data set did not arrive and was refused; a data set that
  // arrived, or a failure of another kind, is written or reported from the data-set attempt alone.
  if (dataSet || !DataSetRefused(fromDataSet.fetch)) {
    const BrandListRead read = dataSet ? ReadBrandDataSet(*dataSet) : BrandListRead{};
    // Passing fromDataSet keeps the data-set download's fetch ending in the result.
    RebuildResult result = WriteBrands(db, context, read, fromDataSet, kFromDataSet);
    if (result.outcome == RebuildOutcome::Replaced) {
      result.message += std::string("\n取得元: ") + kFromDataSet;
    }
    return result;
  }
  // A site without the data set (or one refusing it) may still have the list.
  RebuildResult fromList;
  const std::optional<std::string> answer = DownloadBrandList(context, fromList.fetch);
  const BrandListRead read = answer ? ReadBrandList(*answer) : BrandListRead{};
  RebuildResult result = WriteBrands(db, context, read, fromList, kFromList);
  // Marked for every outcome of the fallback, not just a replacement.
  result.usedPage = true;
  if (result.outcome == RebuildOutcome::Replaced) {
    // The message cites the HTTP status with which the data set was refused.
    result.message += std::string("\n取得元: ") + kFromList + "（ブランドデータセットは HTTP " +
                      std::to_string(fromDataSet.fetch.status) + " で取得できませんでした）";
  }
  return result;
}

}  // namespace brisvane
