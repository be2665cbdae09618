#pragma once
// Saves an item's photos as numbered image files in the chosen folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "run/RunContext.h"
#include "export/ItemRecord.h"
#include "platform/LockedFile.h"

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

// The lock file a run holds in the photo folder while it saves photos there.
std::filesystem::path PhotoFolderLockPath(const std::filesystem::path& folder,
                                          std::string_view runToken);

// Claims the photo folder for the run of runToken: creates and holds its lock
// file there, then removes the partial photos of runs that no longer hold
// theirs (runs killed during their downloads, with whatever data folder) and
// the locks nobody holds. Partial files of older versions go too once nobody
// holds them. The run keeps the returned file until it ends, and removes it
// then. Throws FileError when the folder takes no lock file.
LockedFile HoldPhotoFolder(const std::filesystem::path& folder, std::string_view runToken);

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
