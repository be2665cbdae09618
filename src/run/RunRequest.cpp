/*
 * Turns a RunRequest into an OpenedRun by opening and locking its files. Setup then moves the
 * conditions and files into the worker's setup.
 */
#include "run/RunRequest.h"

#include <utility>

#include "platform/PathText.h"

namespace brisvane {

// Callable only on an rvalue; conditions and files are moved out, so the OpenedRun must not be
// used afterwards.
WorkerSetup OpenedRun::Setup(const ServiceConfig& config, TokenSource& tokens, RunHost& host,
                             Pacer& pacer, std::unordered_set<std::string> knownIds) && {
  return WorkerSetup{config, std::move(conditions), std::move(files), tokens, host, pacer,
                     format, std::move(knownIds)};
}

Result<OpenedRun> OpenRun(RunRequest request, const std::filesystem::path& dbFolder) {
  Result<RunFiles> opened = OpenRunFiles(dbFolder, PathFromUtf8(request.conditions.outputPath),
                                         request.start, request.encoding);
  if (!opened) return opened.Error();
  // The encoding OpenRunFiles settled on is written into the format, so a continued file gets rows
  // in its own encoding.
  request.format.encoding = opened->encoding;
  // Copied rather than moved: files keeps writtenIds for the worker, and this copy serves the
  // report.
  std::unordered_set<std::string> writtenBefore = opened->writtenIds;
  return OpenedRun{std::move(request.conditions), std::move(*opened), request.format,
                   std::move(writtenBefore)};
}

}  // namespace brisvane
