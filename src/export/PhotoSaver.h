#pragma once
// Saves an item's photos as numbered JPEG files in the chosen folder.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/RunContext.h"
#include "export/ItemRecord.h"

namespace brisvane {

// Folder (blanks trimmed) + item ID + "_" + two-digit number + ".jpg".
std::filesystem::path PhotoFilePath(std::string_view folder, std::string_view itemId, int number);

// Whether a photo URL may be fetched: https, or http when plain HTTP is
// allowed. Any other scheme (file:, ftp:, ...) never is.
bool IsFetchablePhotoUrl(std::string_view url, bool allowPlainHttp);

// Downloads the record's photos, when the run saves photos: at the same time,
// numbered in answer order, and all of them ended when it returns. A
// photo that never came after its retries is passed over and counted in
// ctx.items; a cancel ends the saving, a 403 halts the run. Each file is
// written under a temporary name and renamed once complete, so no half-written
// photo is ever left under its final name. Returns the number of files saved.
int SavePhotos(RunContext& ctx, const ItemRecord& record);

}  // namespace brisvane
