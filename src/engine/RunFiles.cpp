#include "engine/RunFiles.h"

#include "engine/FileMessages.h"

namespace brisvane {
namespace {

RunFilesOpened Refused(const FileFailure& failure, FileRole role, FileStep step) {
  RunFilesOpened result;
  result.message = FileMessage(failure, role, step);
  // "Resource temporarily unavailable" would only confuse the in-use message.
  if (failure.problem != FileProblem::InUse) result.systemText = failure.systemText;
  return result;
}

}  // namespace

void RunFiles::Close() {
  output.Close();
  scratch.Remove();
}

RunFilesOpened OpenRunFiles(const std::filesystem::path& dbFolder,
                            const std::filesystem::path& output) {
  // Opened, locked and only then cut: removing the old file instead would
  // ignore a lock another run holds on it.
  LockedFile csv;
  try {
    csv = LockedFile::OpenExisting(output);
  } catch (const FileError& e) {
    return Refused(e.Failure(), FileRole::Output, FileStep::Create);
  }
  try {
    RunFilesOpened result;
    result.files.emplace(RunFiles{std::move(csv), ScratchFile::InFolder(dbFolder)});
    if (auto failure = result.files->output.CutTo(0)) {
      return Refused(*failure, FileRole::Output, FileStep::Write);
    }
    return result;
  } catch (const FileError& e) {
    return Refused(e.Failure(), FileRole::Scratch, FileStep::Create);
  }
}

}  // namespace brisvane
