/*
 * Turns an item record's photo addresses into numbered files in the run's image folder. SavePhotos
 * pairs each fetchable address with its final path and a ".part" path, then hands the whole list
 * to the HTTP client in one call. It walks the results in the same order. A complete download that
 * arrived while the run was live is renamed into place. Any other download has its partial file
 * removed and, unless the run was cancelled or halted, is counted as a failed photo. A refused
 * answer halts the whole run.
 */
#include "export/PhotoSaver.h"

#include <cstdio>
#include <system_error>
#include <vector>

#include "engine/Unicommon.h"
#include "platform/PathText.h"

namespace brisvane {
namespace {

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Only IDs of letters and digits become part of a file name: anything else
// could reach outside the folder ("/", "..") or make an odd name.
bool IsSafeFileId(std::string_view id) {
  if (id.empty()) return false;
  for (char c : id) {
    if (!IsAsciiAlnum(c)) return false;
  }
  return true;
}

// The prefix-length slice is found at position 0 only when it equals the prefix ignoring case; a
// text shorter than the prefix never matches.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && FindNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace

std::filesystem::path PhotoFilePath(std::string_view folder, std::string_view itemId, int number) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "_%02d.jpg", number);
  // No separator is added: the trimmed folder text and the ID are joined as they stand, so
  // "C:/pics/" with ID "m123" and number 3 gives "C:/pics/m123_03.jpg".
  std::string name(Trim(folder));
  name += itemId;
  name += suffix;
  return PathFromUtf8(name);
}

bool IsFetchablePhotoUrl(std::string_view url, bool allowPlainHttp) {
  return StartsWithNoCase(url, "https://") || (allowPlainHttp && StartsWithNoCase(url, "http://"));
}

int SavePhotos(RunContext& ctx, const ItemRecord& record) {
  const std::string& itemId = record[col::ItemId];
  if (ctx.Terminated() || !ctx.conditions.saveImages || itemId.empty()) return 0;
  // The ID becomes part of a file name, so an ID with anything but ASCII letters and digits saves
  // no photos at all.
  if (!IsSafeFileId(itemId)) return 0;

  // Numbered in answer order, up to the first empty address.
  std::vector<HttpFetch::PlainDownload> downloads;
  std::vector<std::filesystem::path> targets;
  for (int n = 1; n <= kMaxPhotos; ++n) {
    const std::string& url = record.Photo(n);
    if (url.empty()) break;
    // A refused scheme is skipped without ending the loop, and n still advances, so later photos
    // keep their answer positions and the numbering has a gap.
    if (!IsFetchablePhotoUrl(url, ctx.config.allowPlainHttp)) continue;
    targets.push_back(PhotoFilePath(ctx.conditions.imageDir, itemId, n));
    std::filesystem::path partial = targets.back();
    partial += ".part";
    downloads.push_back({url, std::move(partial)});
  }
  // The loop below reads results[i] against downloads[i] and targets[i], so the three lists must
  // stay in step.
  const std::vector<FetchResult> results = ctx.http.GetPlainAll(downloads);

  int saved = 0;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const FetchResult& r = results[i];
    ctx.items.photoRetries += r.retries;
    if (r.outcome == FetchOutcome::Refused) ctx.Halt(RunHalt::Refused, r);
    std::error_code ec;
    // A photo that arrived after the run ended is not kept, even when its download succeeded.
    if (r.Succeeded() && !ctx.Terminated()) {
      std::filesystem::rename(downloads[i].file, targets[i], ec);
      if (!ec) {
        ++saved;
        continue;
      }
    }
    std::filesystem::remove(downloads[i].file, ec);
    // A cancelled download, or one that ended after the run stopped, is removed but not counted as
    // a failure; remove errors are ignored.
    if (r.outcome != FetchOutcome::Cancelled && !ctx.Terminated()) ++ctx.items.failedPhotos;
  }
  return saved;
}

}  // namespace brisvane
