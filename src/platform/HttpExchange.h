#pragma once
// What each edition's HTTP backend provides to FetchToFile (HttpRedirects.cpp),
// which follows redirects by the request's rule in one place for both.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/HttpClient.h"

namespace brisvane::http {

// One exchange without following redirects, on the session's connection
// (nullptr: a connection of its own, closed at its end). freshConnection
// opens a new connection even where the session keeps one. A redirect ends
// as ClientError with its absolute target in location; its body is never
// written. reused tells whether the exchange ran on a connection an earlier
// one had opened.
FetchResult PerformOnce(const HttpRequest& request, const std::filesystem::path& target,
                        const HttpClientOptions& options, HttpSession* session,
                        bool freshConnection, std::string& location, bool& reused);

// Scheme, host and port of a URL (the port filled in for the scheme's
// default), lower-cased; nothing for a URL that cannot be read.
std::optional<std::string> Origin(const std::string& url);

}  // namespace brisvane::http
