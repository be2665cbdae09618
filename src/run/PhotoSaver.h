#pragma once
// Saves an item's photos as numbered image files in the chosen folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "run/RunContext.h"
#include "export/ItemRecord.h"

namespace brisvane {

// Folder (blanks trimmed) + item ID + "_" + two-digit number + extension.
std::filesystem::path PhotoFilePath(std::string_view folder, std::string_view itemId, int number,
                                    std::string_view extension = ".jpg");

// Where a run downloads a photo before it is whole: the photo's name with the
// run's token, so runs saving into one folder never touch each other's files.
std::filesystem::path PhotoPartPath(std::string_view folder, std::string_view itemId, int number,
                                    std::string_view runToken);

// The extension an image's first bytes call for: ".jpg", ".png" or ".webp";
// nothing for anything else (an HTML page, an empty body).
std::optional<std::string_view> PhotoExtension(std::string_view head);

// Whether a photo URL may be fetched: https, or http when plain HTTP is
// allowed. Any other scheme (file:, ftp:, ...) never is.
bool IsFetchablePhotoUrl(std::string_view url, bool allowPlainHttp);

// Removes the partial photos in folder that no living run is writing: those
// nobody holds whose run's scratch file in scratchFolder is not held either
// (a run killed during its downloads). Partial files of older versions go too
// once nobody holds them.
void RemoveStalePhotoParts(const std::filesystem::path& folder,
                           const std::filesystem::path& scratchFolder);

// Downloads the record's photos, when the run saves photos: at the same time,
// numbered in answer order, and all of them ended when it returns. Each is
// written under the run's own partial name and renamed into place once whole,
// with the extension its bytes show. A photo that never came after its
// retries, or whose bytes are no image, is passed over, counted in ctx.items
// and logged; a file the folder will not take halts the run naming the file;
// a cancel ends the saving, a 401 or 403 halts the run. Returns the number of
// files saved.
int SavePhotos(RunContext& ctx, const ItemRecord& record);

}  // namespace brisvane
