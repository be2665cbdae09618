#pragma once
// What both rebuilds share in reading the site's reference data sets: the
// download (JSON headers, "Accept: application/json", a DPoP proof), whether
// the site refused the data set, members read leniently, the time a fill is
// noted with.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "refdata/RebuildResult.h"

namespace brisvane {

// The data set's text when a complete answer arrived; how the download ended
// is kept in `fetch` either way.
std::optional<std::string> DownloadDataSet(const RebuildContext& context, const std::string& url,
                                           FetchResult& fetch);

// The site answered that it has no such data set for us (a 4xx status: not
// found, refused, not acceptable): the older source is tried instead.
bool DataSetRefused(const FetchResult& fetch);

// A member holding a whole number, given as a number or as a string of
// digits; nothing when it is absent or anything else.
std::optional<long long> WholeNumberMember(const nlohmann::json& object, std::string_view key);
// A string member's text; empty when it is absent or not a string.
std::string TextMember(const nlohmann::json& object, std::string_view key);

// Now, as a fill is noted: "YYYY-MM-DD HH:MM UTC".
std::string FilledNow();

}  // namespace brisvane
