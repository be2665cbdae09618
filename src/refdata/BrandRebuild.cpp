#include "refdata/BrandRebuild.h"

#include <chrono>
#include <fstream>

#include "engine/DpopProof.h"
#include "engine/ServiceEndpoints.h"
#include "engine/Unicommon.h"
#include "platform/Pacer.h"

namespace brisvane {
namespace {

constexpr std::string_view kIdKey = "id\":";

// The value entry of a member: `:"value"` with perhaps a closing brace.
std::string CleanValue(std::string_view entry) {
  std::string value(Trim(entry));
  // The last brand of a group also carries the brackets that close the group
  // (`"}]}`); after the closing quote they are structure, not part of the name.
  if (auto quote = value.rfind('"');
      quote != std::string::npos && value.find_first_not_of("}]", quote + 1) == std::string::npos) {
    value.resize(quote + 1);
  }
  RemoveAll(value, ":\"");
  RemoveAll(value, "\"");
  RemoveAll(value, "}");
  ReplaceAll(value, "'", "\xE2\x80\x99");  // U+2019, as stored names hold it
  return TrimCopy(value);
}

std::string CodeOf(std::string_view entry) {
  entry = Trim(entry);
  std::size_t at = entry.find(kIdKey);
  if (at == std::string_view::npos) return {};
  std::string code(entry.substr(at));
  RemoveAll(code, kIdKey);
  return TrimCopy(code);
}

void SaveEntries(const ScratchFile& scratch, const std::vector<std::string>& entries) {
  std::ofstream out(scratch.Path(), std::ios::binary | std::ios::trunc);
  for (const auto& entry : entries) out << entry << '\n';
}

}  // namespace

std::vector<BrandRow> ParseBrandEntries(const std::vector<std::string>& entries) {
  std::vector<BrandRow> brands;
  const std::size_t n = entries.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (Trim(entries[i]) != "sub_name") continue;
    BrandRow brand;
    // Positions 0 to 3 cannot have an ID entry three before them.
    if (i + 1 < n && i >= 4) {
      brand.code = CodeOf(entries[i - 3]);
      if (!brand.code.empty()) {
        brand.name = CleanValue(entries[i - 1]);
        brand.subName = CleanValue(entries[i + 1]);
      }
    }
    brands.push_back(std::move(brand));
  }
  return brands;
}

RebuildResult RebuildBrandTable(ReferenceDatabase& db, const RebuildContext& context) {
  RebuildResult result;
  const std::string url = endpoints::BrandListUrl(context.service);
  context.scratch.Clear();
  result.fetch = context.fetch.GetToFileWithHeader(url, context.scratch.Path(),
                                                   [&] { return "DPoP: " + context.proofs.MakeProof("GET", url); },
                                                   AnswerKind::BrandList);
  context.pacer.Pause(std::chrono::milliseconds(500));

  if (!IsWholeAnswer(result.fetch)) {
    result.outcome = RebuildOutcome::NoAnswer;
    result.message = "ブランド一覧を取得できませんでした。\n登録済みのブランドはそのままです。";
    return result;
  }
  std::vector<std::string> entries;
  SplitFields(Trim(context.scratch.FirstLine().value_or(std::string())), entries);
  SaveEntries(context.scratch, entries);

  auto brands = ParseBrandEntries(entries);
  result.counted = static_cast<int>(brands.size());
  BrandWriteCount written;
  if (!brands.empty()) {
    written = db.ReplaceBrandTable(brands, [&](int counter) {
      if (context.progress) context.progress(std::to_string(counter) + "件");
    });
  }
  result.rows = written.written;
  result.rejected = written.rejected;
  if (written.written == 0) {
    result.outcome = RebuildOutcome::NothingFound;
    result.message = "ブランド一覧にブランドがありませんでした。\n登録済みのブランドはそのままです。";
    return result;
  }
  result.outcome = RebuildOutcome::Replaced;
  result.message = kRebuildDone;
  return result;
}

}  // namespace brisvane
