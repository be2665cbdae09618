#pragma once
// The reference database and service file the window tests start from.
#include <filesystem>

#include "net/ServiceEndpoints.h"

namespace brisvane::test {

// Writes the test database: top categories 0 "すべて", 1 "レディース" (two
// second-level categories with children, both holding "その他"), 2 "家電"
// (second-level categories without children), 3 "空" (nothing below it).
void WriteTestDatabase(const std::filesystem::path& file);

// Writes db/service.ini with every key of config.
void WriteServiceFile(const std::filesystem::path& file, const ServiceConfig& config);

}  // namespace brisvane::test
