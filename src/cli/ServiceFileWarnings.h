#pragma once
// The lines of db/service.ini the program skips, named on standard error
// before anything else is said about the file (a refusal included).
#include <filesystem>

namespace brisvane::cli {

void SayServiceFileWarnings(const std::filesystem::path& serviceIni);

}  // namespace brisvane::cli
