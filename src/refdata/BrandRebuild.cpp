#include "refdata/BrandRebuild.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <unordered_set>
#include <nlohmann/json.hpp>

#include "net/DpopProof.h"
#include "net/ServiceEndpoints.h"
#include "net/HttpFetch.h"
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
constexpr const char* kShrinking =
    "取得したブランドが登録済みのブランドより大幅に少ないため、置き換えませんでした。\n"
    "登録済みのブランドはそのままです。";

// As stored names hold them: trimmed, apostrophes as U+2019.
std::string StoredName(const json& value) {
  if (!value.is_string()) return {};
  std::string name = TrimCopy(value.get_ref<const std::string&>());
  ReplaceAll(name, "'", "\xE2\x80\x99");
  return name;
}

std::optional<std::string> CodeOf(const json& id) {
  if (id.is_number_unsigned()) return std::to_string(id.get<unsigned long long>());
  if (id.is_number_integer()) return std::to_string(id.get<long long>());
  if (id.is_string()) {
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
  fetch = context.fetch.GetToFileWithHeader(
      url, context.scratch.Path(), [&] { return "DPoP: " + context.proofs.MakeProof("GET", url); },
      AnswerKind::BrandList);
  context.pacer.Pause(std::chrono::milliseconds(500));
  if (!IsWholeAnswer(fetch)) return std::nullopt;
  std::ifstream in(context.scratch.Path(), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

BrandListRead ReadBrandList(std::string_view answer) {
  BrandListRead read;
  const json document = json::parse(answer, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return read;
  read.status = BrandListStatus::OtherLayout;
  if (!document.is_object()) return read;
  std::unordered_set<std::string> codes;
  auto data = document.find("data");
  if (data == document.end() || !data->is_array()) return read;
  for (const json& group : *data) {
    if (!group.is_object()) return read;
    auto brands = group.find("brands");
    if (brands == group.end() || !brands->is_array()) return read;
    for (const json& brand : *brands) {
      if (!brand.is_object()) return read;
      ++read.list.counted;
      auto id = brand.find("id");
      std::optional<std::string> code = id != brand.end() ? CodeOf(*id) : std::nullopt;
      if (!code) continue;
      // The table holds each brand once: a repeated ID would also inflate the
      // count the next rebuild's shrink guard compares with.
      if (!codes.insert(*code).second) {
        ++read.list.duplicates;
        continue;
      }
      auto name = brand.find("name");
      auto subName = brand.find("sub_name");
      read.list.brands.push_back({name != brand.end() ? StoredName(*name) : std::string(),
                                  subName != brand.end() ? StoredName(*subName) : std::string(),
                                  *code});
    }
  }
  read.status = BrandListStatus::Read;
  return read;
}

RebuildResult RebuildBrandTable(ReferenceDatabase& db, const RebuildContext& context) {
  RebuildResult result;
  const std::optional<std::string> answer = DownloadBrandList(context, result.fetch);
  const BrandListRead read = answer ? ReadBrandList(*answer) : BrandListRead{};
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
  if (list.brands.empty()) {
    result.outcome = RebuildOutcome::NothingFound;
    result.message = kNoBrands;
    return result;
  }
  result.shrink = {static_cast<int>(list.brands.size()), db.RowCount(ReferenceTable::Brands)};
  if (IsShrinking(result.shrink) &&
      !(context.confirmShrink && context.confirmShrink(result.shrink))) {
    result.outcome = RebuildOutcome::Shrinking;
    result.message = kShrinking;
    return result;
  }
  BrandWriteCount written = db.ReplaceBrandTable(list.brands, [&](int counter) {
    if (context.progress) context.progress(std::to_string(counter) + "件");
  });
  result.rows = written.written;
  result.rejected = written.rejected;
  if (written.written == 0) {
    result.outcome = RebuildOutcome::NothingFound;
    result.message = kNoBrands;
    return result;
  }
  result.outcome = RebuildOutcome::Replaced;
  result.message = kRebuildDone;
  if (list.duplicates > 0) {
    result.message +=
        "\n重複したブランドID " + std::to_string(list.duplicates) + "件を除きました。";
  }
  return result;
}

}  // namespace brisvane
