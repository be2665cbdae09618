#include "run/RunRequest.h"

#include <utility>

#include "platform/PathText.h"

namespace brisvane {

WorkerSetup OpenedRun::Setup(const ServiceConfig& config, TokenSource& tokens, RunHost& host,
                             Pacer& pacer, std::unordered_set<std::string> knownIds) && {
  return WorkerSetup{config, std::move(conditions), std::move(files), tokens, host, pacer,
                     format, std::move(knownIds)};
}

std::variant<OpenedRun, RunRefusal> OpenRun(RunRequest request,
                                            const std::filesystem::path& dbFolder) {
  RunFilesOpened opened = OpenRunFiles(dbFolder, PathFromUtf8(request.conditions.outputPath),
                                       request.start, request.encoding);
  if (!opened.files) return RunRefusal{std::move(opened.message), std::move(opened.systemText)};
  request.format.encoding = opened.files->encoding;
  std::unordered_set<std::string> writtenBefore = opened.files->writtenIds;
  return OpenedRun{std::move(request.conditions), std::move(*opened.files), request.format,
                   std::move(writtenBefore)};
}

}  // namespace brisvane
