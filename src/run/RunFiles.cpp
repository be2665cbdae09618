#include "run/RunFiles.h"

#include <fstream>

#include "net/FileMessages.h"
#include "run/StartChecks.h"
#include "export/CsvResume.h"
#include "platform/PathText.h"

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
                            const std::filesystem::path& output, OutputStart start,
                            std::optional<CsvEncoding> encoding) {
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
    result.files.emplace(RunFiles{std::move(csv), ScratchFile::InFolder(dbFolder), {}});
    RunFiles& files = *result.files;
    std::uint64_t keep = 0;
    files.encoding = encoding.value_or(kPlatformCsvEncoding);
    if (start == OutputStart::Continue && files.output.End() > 0) {
      const std::string bytes = files.output.ReadAll();
      if (!encoding)
        files.encoding =
            bytes.starts_with(kUtf8ByteOrderMark) ? CsvEncoding::Utf8Bom : CsvEncoding::Cp932;
      CsvContents contents = ScanCsvFile(bytes, files.encoding);
      if (!contents.ours) {
        RunFilesOpened refused;
        refused.message = std::string(messages::kCannotContinue) + "\n" + PathToUtf8(output);
        return refused;
      }
      keep = contents.wholeEnd;
      files.writtenIds = std::move(contents.itemIds);
    }
    if (auto failure = files.output.CutTo(keep)) {
      return Refused(*failure, FileRole::Output, FileStep::Write);
    }
    return result;
  } catch (const FileError& e) {
    return Refused(e.Failure(), FileRole::Scratch, FileStep::Create);
  }
}

std::optional<std::string> OutputInUseMessage(const std::filesystem::path& output) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(output, ec)) return std::nullopt;
  try {
    // Opened and let go at once: only a holder's refusal matters here.
    LockedFile probe = LockedFile::OpenExisting(output);
  } catch (const FileError& e) {
    if (e.Failure().problem == FileProblem::InUse)
      return FileMessage(e.Failure(), FileRole::Output, FileStep::Create);
  }
  return std::nullopt;
}

bool OutputHoldsRows(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  int lineEnds = 0;
  for (char c; lineEnds < 2 && in.get(c);) lineEnds += c == '\n';
  return lineEnds >= 2;
}

}  // namespace brisvane
