#pragma once
// A file the program writes in one piece (a log, a report page): written
// beside its place under a partial name and renamed when whole, so a full
// disk or a crash never leaves half of it, nor half of what it replaces.
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/LockedFile.h"

namespace brisvane {

// path + ".part": where WriteWholeFile writes before the rename.
std::filesystem::path PartialPathOf(const std::filesystem::path& path);

// Writes bytes to path, replacing what is there only once all of them are
// written. A partial file left by a crash (nobody holds it) is replaced; one
// being written by another run is not (InUse).
std::optional<FileFailure> WriteWholeFile(const std::filesystem::path& path,
                                          std::string_view bytes);

}  // namespace brisvane
