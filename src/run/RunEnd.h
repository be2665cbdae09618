#pragma once
// What a run leaves beside its CSV file once its worker has ended (also
// after a cancel), made in one place for the window and `collect`: the
// workbook and the report asked for, the summary, the log, and what each
// front end then tells. Adding an output is one change here and the control
// or option that asks for it.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "export/CsvFormat.h"
#include "run/SearchConditions.h"

namespace brisvane {

class CollectionWorker;

// What a run asks for beside its CSV file (conditions.outputPath).
struct RunOutputs {
  SearchConditions conditions;
  std::string brandText;  // as typed: the conditions hold only its code
  // The items the CSV file held before the run: the report's rows are the others.
  std::unordered_set<std::string> knownBefore;
  bool continued = false;  // the run continues its file: the log keeps earlier blocks
  CsvEncoding encoding = kPlatformCsvEncoding;  // of the CSV file's rows
  bool workbook = false;
  std::optional<std::filesystem::path> report;

  std::filesystem::path Csv() const;
  std::filesystem::path Log() const;
  std::filesystem::path Workbook() const;
};

// The refusal of outputs that would land on the CSV file, on each other or
// on a file of another program; nothing when they may all be written.
// Checked before any request. who: as RunOutputRefusal takes it.
std::optional<std::string> OutputsRefusal(std::string_view who, const RunOutputs& outputs);

struct NotWritten {
  std::filesystem::path file;
  std::string cause;
};

// What the end of a run made, for the front ends to tell.
struct RunEnd {
  std::optional<std::filesystem::path> workbook;  // written
  std::string workbookNote;                       // its earlier rows came through code page 932
  int cutCells = 0;                               // cells the workbook holds cut with 「…」
  std::string summary;                            // the front end's summary, cut cells named
  bool logHasEvents = false;                      // the log is worth naming
  std::string layoutLine;                         // answers that did not read as expected
  std::optional<NotWritten> workbookFailure;
  std::optional<NotWritten> logFailure;
  std::optional<NotWritten> reportFailure;

  // The workbook or the report asked for could not be written.
  bool OutputsFailed() const { return workbookFailure || reportFailure; }
};

// The front end's summary of the run, given what the end made so far (the
// workbook and its cut cells); the cut cells' note is CutCellsNote.
using SummaryWords = std::function<std::string(const RunEnd& soFar)>;

// "、Excelのセルに収まらず「…」で切った値 N件"; empty for none.
std::string CutCellsNote(int cells);

// The end of a run whose worker has ended: the workbook (unless the CSV file
// failed), the summary, the log (its summary followed by the workbook's note
// after noteSeparator), and the report (unless the CSV file failed).
RunEnd EndRunOutputs(const CollectionWorker& worker, const RunOutputs& outputs, bool cancelled,
                     const SummaryWords& summaryOf, std::string_view noteSeparator);

}  // namespace brisvane
