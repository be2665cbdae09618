#include "run/PhotoSaver.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <vector>

#include "net/HttpFetch.h"
#include "text/TextRoutines.h"
#include "platform/PathText.h"

namespace brisvane {
namespace {

constexpr std::string_view kPartSuffix = ".part";
// ".brisvane-<token>.lock": held by the run of that token while it saves photos.
constexpr std::string_view kLockPrefix = ".brisvane-";
constexpr std::string_view kLockSuffix = ".lock";

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAlnumText(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!IsAsciiAlnum(c)) return false;
  }
  return true;
}

// Only IDs of letters and digits become part of a file name: anything else
// could reach outside the folder ("/", "..") or make an odd name.
bool IsSafeFileId(std::string_view id) { return IsAlnumText(id); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && FindNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

std::string NumberedName(std::string_view itemId, int number) {
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, "_%02d", number);
  return std::string(itemId) + suffix;
}

// "<ID>_NN.<token>.part": the token of the run writing it. Older versions
// wrote "<ID>_NN.jpg.part" (token "jpg"), which no living run of ours holds.
std::optional<std::string_view> PartToken(std::string_view name) {
  if (!name.ends_with(kPartSuffix)) return std::nullopt;
  name.remove_suffix(kPartSuffix.size());
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view stem = name.substr(0, dot);
  const std::string_view token = name.substr(dot + 1);
  const std::size_t underscore = stem.rfind('_');
  if (underscore == std::string_view::npos || stem.size() - underscore != 3) return std::nullopt;
  const std::string_view digits = stem.substr(underscore + 1);
  if (!IsSafeFileId(stem.substr(0, underscore)) ||
      digits.find_first_not_of("0123456789") != std::string_view::npos || !IsAlnumText(token)) {
    return std::nullopt;
  }
  return token;
}

bool IsPhotoFolderLockName(std::string_view name) {
  if (!name.starts_with(kLockPrefix) || !name.ends_with(kLockSuffix)) return false;
  name.remove_prefix(kLockPrefix.size());
  name.remove_suffix(kLockSuffix.size());
  return IsAlnumText(name);
}

std::string FirstBytes(const std::filesystem::path& file, std::size_t count) {
  std::ifstream in(file, std::ios::binary);
  std::string head(count, '\0');
  in.read(head.data(), static_cast<std::streamsize>(count));
  head.resize(static_cast<std::size_t>(in.gcount()));
  return head;
}

// A photo that did not become a file: counted, and named in the log.
// r: its download; why: when the download went through, what was wrong after.
void PhotoFailed(RunContext& ctx, const std::string& url, const FetchResult& r,
                 std::string_view why = {}) {
  ++ctx.items.failedPhotos;
  ctx.LogFailure(RunLogKind::FailedPhoto, url, r, why);
  ctx.host.Log("画像を保存できませんでした（" +
               std::string(why.empty() ? OutcomeName(r.outcome) : why) + "）: " + url);
}

// Puts a whole partial photo under its final name. A photo folder that takes
// no more files (read-only, full, removed) halts the run naming the file.
bool PlacePhoto(RunContext& ctx, const std::filesystem::path& partial, std::string_view folder,
                std::string_view itemId, int number, const std::string& url, const FetchResult& r) {
  std::error_code ec;
  const auto extension = PhotoExtension(FirstBytes(partial, 16));
  if (!extension) {
    std::filesystem::remove(partial, ec);
    PhotoFailed(ctx, url, r, "画像ではありません");
    return false;
  }
  const std::filesystem::path target = PhotoFilePath(folder, itemId, number, *extension);
  // A rename replaces what is at the name (a link included) in one step: a
  // second run saving the same photo leaves it whole either way.
  std::filesystem::rename(partial, target, ec);
  if (!ec) {
    ++ctx.items.savedPhotos;
    return true;
  }
  const int error = ec.default_error_condition().value();
  std::error_code ignored;
  std::filesystem::remove(partial, ignored);
  if (error == ENOENT && std::filesystem::is_directory(partial.parent_path(), ignored)) {
    // The partial file went away under us (a clean-up that took it for stale).
    PhotoFailed(ctx, url, r, "途中までのファイルを消しました");
    return false;
  }
  ctx.HaltOnFile(FailureOf(target, error), FileRole::Photo);
  return false;
}

}  // namespace

std::filesystem::path PhotoFilePath(std::string_view folder, std::string_view itemId, int number,
                                    std::string_view extension) {
  std::string name(Trim(folder));
  name += NumberedName(itemId, number);
  name += extension;
  return PathFromUtf8(name);
}

std::filesystem::path PhotoPartPath(std::string_view folder, std::string_view itemId, int number,
                                    std::string_view runToken) {
  std::string name(Trim(folder));
  name += NumberedName(itemId, number);
  name += ".";
  name += runToken;
  name += kPartSuffix;
  return PathFromUtf8(name);
}

std::optional<std::string_view> PhotoExtension(std::string_view head) {
  if (head.starts_with("\xFF\xD8\xFF")) return ".jpg";
  if (head.starts_with("\x89PNG\r\n\x1A\n")) return ".png";
  if (head.size() >= 12 && head.starts_with("RIFF") && head.substr(8, 4) == "WEBP") return ".webp";
  return std::nullopt;
}

bool IsFetchablePhotoUrl(std::string_view url, bool allowPlainHttp) {
  return StartsWithNoCase(url, "https://") || (allowPlainHttp && StartsWithNoCase(url, "http://"));
}

std::filesystem::path PhotoFolderLockPath(const std::filesystem::path& folder,
                                          std::string_view runToken) {
  return folder / (std::string(kLockPrefix) + std::string(runToken) + std::string(kLockSuffix));
}

LockedFile HoldPhotoFolder(const std::filesystem::path& folder, std::string_view runToken) {
  const std::filesystem::path path = PhotoFolderLockPath(folder, runToken);
  LockedFile lock;
  // A clean-up of another run may take the new file for a stale one in the
  // moment before it is locked; the name is free again then.
  for (int attempt = 1; !lock.IsOpen(); ++attempt) {
    try {
      lock = LockedFile::CreateNew(path, false);
    } catch (const FileError& e) {
      if (attempt == 3 || e.Failure().problem != FileProblem::InUse) throw;
    }
  }
  // Partial files whose run holds no lock here any more, whatever its data
  // folder; then the locks nobody holds.
  RemoveUnheldFiles(folder, [&folder](const std::string& name) {
    const auto token = PartToken(name);
    return token && !IsHeld(PhotoFolderLockPath(folder, *token));
  });
  RemoveUnheldFiles(folder, [](const std::string& name) { return IsPhotoFolderLockName(name); });
  return lock;
}

int SavePhotos(RunContext& ctx, const ItemRecord& record) {
  const std::string& itemId = record[col::ItemId];
  if (ctx.Terminated() || !ctx.conditions.saveImages || itemId.empty()) return 0;
  if (!IsSafeFileId(itemId)) return 0;

  // Numbered in answer order, up to the first empty address.
  const std::string& folder = ctx.conditions.imageDir;
  const std::string token = ctx.scratch.Token();
  std::vector<HttpFetch::PlainDownload> downloads;
  std::vector<int> numbers;
  for (int n = 1; n <= kMaxPhotos; ++n) {
    const std::string& url = record.Photo(n);
    if (url.empty()) break;
    if (!IsFetchablePhotoUrl(url, ctx.config.allowPlainHttp)) {
      // Never asked for (only https goes out), but told: the photo is missing.
      PhotoFailed(ctx, url, FetchResult{}, "https ではないアドレスのため取得していません");
      continue;
    }
    downloads.push_back({url, PhotoPartPath(folder, itemId, n, token)});
    numbers.push_back(n);
  }
  const std::vector<FetchResult> results = ctx.http.GetPlainAll(downloads);

  int saved = 0;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const FetchResult& r = results[i];
    const std::filesystem::path& partial = downloads[i].file;
    ctx.items.photoRetries += r.retries;
    if (r.outcome == FetchOutcome::Refused) ctx.Halt(RunHalt::Refused, r);
    if (r.outcome == FetchOutcome::NotStored) {
      // The folder took no file (read-only, full, removed): no further photo would fare better.
      ctx.HaltOnFile(FailureOf(partial, r.storeError), FileRole::Photo, r);
    }
    if (r.Succeeded() && !ctx.Terminated()) {
      if (PlacePhoto(ctx, partial, folder, itemId, numbers[i], downloads[i].url, r)) ++saved;
      continue;
    }
    std::error_code ec;
    std::filesystem::remove(partial, ec);
    if (r.outcome != FetchOutcome::Cancelled && !ctx.Terminated()) {
      PhotoFailed(ctx, downloads[i].url, r);
    }
  }
  return saved;
}

}  // namespace brisvane
