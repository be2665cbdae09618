#include "run/RunFiles.h"

#include "net/FileMessages.h"
#include "run/StartChecks.h"
#include "export/CsvResume.h"
#include "export/CsvRows.h"
#include "platform/InputFile.h"
#include "platform/PathText.h"

namespace brisvane {
namespace {

Failure Refused(const FileFailure& failure, FileRole role, FileStep step) {
  Failure refused{FileMessage(failure, role, step), {}};
  // "Resource temporarily unavailable" would only confuse the in-use message,
  // "No such device" the one about a folder or a device.
  if (failure.problem != FileProblem::InUse && failure.problem != FileProblem::NotAFile)
    refused.systemText = failure.systemText;
  return refused;
}

}  // namespace

void RunFiles::Close() {
  output.Close();
  scratch.Remove();
}

Result<RunFiles> OpenRunFiles(const std::filesystem::path& dbFolder,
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
    RunFiles files{std::move(csv), ScratchFile::InFolder(dbFolder), {}};
    std::uint64_t keep = 0;
    files.encoding = encoding.value_or(kPlatformCsvEncoding);
    if (start == OutputStart::Continue && files.output.End() > 0) {
      const auto refuse = [&output](std::string_view why) {
        return Failure{std::string(messages::kCannotContinue) + "\n" + PathToUtf8(output),
                       std::string(why)};
      };
      // The header line first: a large file of another program is refused
      // before it is read.
      const std::string head = files.output.Read(0, kInputHeadBytes);
      if (!encoding)
        files.encoding =
            head.starts_with(kUtf8ByteOrderMark) ? CsvEncoding::Utf8Bom : CsvEncoding::Cp932;
      if (!ScanCsvFile(head, files.encoding).ours) return refuse({});
      if (files.output.End() > kMaxCsvFileBytes)
        return refuse(InputProblemText(InputProblem::TooLarge));
      CsvContents contents = ScanCsvFile(
          files.output.Read(0, static_cast<std::size_t>(files.output.End())), files.encoding);
      if (!contents.ours) return refuse({});
      keep = contents.wholeEnd;
      files.writtenIds = std::move(contents.itemIds);
    }
    if (auto failure = files.output.CutTo(keep)) {
      return Refused(*failure, FileRole::Output, FileStep::Write);
    }
    return files;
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
  // The head of a regular file only: a FIFO or a device never holds the window up.
  const InputRead head = ReadInputHead(path, std::size_t{1} << 20);
  std::size_t lineEnds = 0;
  for (std::size_t at = head.bytes.find('\n'); at != std::string::npos && lineEnds < 2;
       at = head.bytes.find('\n', at + 1)) {
    ++lineEnds;
  }
  return lineEnds >= 2;
}

}  // namespace brisvane
