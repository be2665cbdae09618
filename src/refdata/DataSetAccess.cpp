/*
 * Holds what the data-set rebuilds share. The download attaches a DPoP proof for the URL and reads
 * the scratch file whole. Alongside it are a test for a refusal, lenient JSON member readers and
 * the fill timestamp.
 */
#include "refdata/DataSetAccess.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "net/DpopProof.h"
#include "net/HttpFetch.h"
#include "text/TextRoutines.h"

namespace brisvane {

using nlohmann::json;

std::optional<std::string> DownloadDataSet(const RebuildContext& context, const std::string& url,
                                           FetchResult& fetch) {
  context.scratch.Clear();
  fetch = context.fetch.GetDataSet(url, context.scratch.Path(),
                                   [&] { return "DPoP: " + context.proofs.MakeProof("GET", url); });
  if (!IsWholeAnswer(fetch)) return std::nullopt;
  std::ifstream in(context.scratch.Path(), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool DataSetRefused(const FetchResult& fetch) {
  // 429 is excluded because it reports too many requests rather than an absent data set, so it
  // does not trigger the page fallback.
  return fetch.answered && fetch.status >= 400 && fetch.status < 500 && fetch.status != 429;
}

std::optional<long long> WholeNumberMember(const json& object, std::string_view key) {
  auto member = object.find(std::string(key));
  if (member == object.end()) return std::nullopt;
  // Only integer JSON numbers count, so a floating number such as 3.5 gives nothing. A string is
  // trimmed before parsing.
  if (member->is_number_integer()) return member->get<long long>();
  if (member->is_string()) return ParseInteger(Trim(member->get_ref<const std::string&>()));
  return std::nullopt;
}

std::string TextMember(const json& object, std::string_view key) {
  auto member = object.find(std::string(key));
  if (member == object.end() || !member->is_string()) return {};
  return member->get<std::string>();
}

std::string FilledNow() {
  // The time is cut to the minute in UTC before being split into date and time of day.
  const auto now = std::chrono::floor<std::chrono::minutes>(std::chrono::system_clock::now());
  const auto day = std::chrono::floor<std::chrono::days>(now);
  const std::chrono::year_month_day date(day);
  const std::chrono::hh_mm_ss time(now - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d UTC", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()));
  return text;
}

}  // namespace brisvane
