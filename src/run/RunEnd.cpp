/*
 * After a run's worker has ended, this builds what the run leaves beside its CSV file: the
 * workbook if one was asked for, the front end's summary, the log, and the report if one was asked
 * for. Each write failure is kept in RunEnd as a NotWritten, so the steps after it still run.
 * EndRunOutputs fixes the order: the workbook comes first so the summary can name its cut cells,
 * then the log, which uses that summary, then the report. OutputsRefusal gathers the same paths so
 * they can be checked before a run starts.
 */
#include "run/RunEnd.h"

#include <utility>
#include <vector>

#include "export/RunLog.h"
#include "export/RunReport.h"
#include "export/WorkbookWriter.h"
#include "platform/PathText.h"
#include "run/CollectionWorker.h"
#include "run/OutputFileRules.h"
#include "run/ReportConditions.h"
#include "text/TextRoutines.h"

namespace brisvane {
namespace {

// The label a log's conditions begin with, for each kind of run.
std::vector<std::string> LogLabels() {
  // Builds one default SearchConditions per mode (non-seller first), lists its conditions with no
  // brand text and keeps the first row's label.
  std::vector<std::string> labels;
  for (bool sellerMode : {false, true}) {
    SearchConditions kind;
    kind.sellerMode = sellerMode;
    labels.push_back(ReportConditions(kind, {}).front().first);
  }
  return labels;
}

void WriteWorkbookOf(const CollectionWorker& worker, const RunOutputs& outputs, RunEnd& end) {
  const SearchConditions& c = outputs.conditions;
  // The sheet is named after the trimmed top-category text only when a top category is chosen;
  // otherwise an empty name is passed.
  const std::string sheet = c.topCategory > 0 ? std::string(Trim(c.topCategoryText)) : "";
  const Result<WorkbookWritten> written =
      WriteWorkbookOfRun(outputs.Csv(), outputs.Workbook(), sheet, worker.WrittenRows());
  // On failure, workbook, note and cutCells keep their defaults, so the summary and the log see no
  // workbook.
  if (!written) {
    end.workbookFailure = NotWritten{outputs.Workbook(), written.Cause()};
    return;
  }
  end.workbook = outputs.Workbook();
  end.workbookNote = WorkbookCp932Note(*written);
  end.cutCells = written->cutCells;
}

// The conditions as the log and the report list them, made once for both.
using ConditionRows = std::vector<std::pair<std::string, std::string>>;

void WriteLogOf(const CollectionWorker& worker, const RunOutputs& outputs,
                const ConditionRows& conditions, bool cancelled, std::string_view noteSeparator,
                RunEnd& end) {
  // The separator is added only when there is a note, so the log never ends with a bare separator;
  // for example, "A", "\n" and "B" give "A\nB".
  const std::string summary = end.workbookNote.empty()
                                  ? end.summary
                                  : end.summary + std::string(noteSeparator) + end.workbookNote;
  const RunLogBlock block = RunLogBlockOf(worker.Log(), conditions, summary, cancelled);
  // outputs.continued lets the log keep earlier blocks; logHasEvents is set only when the log was
  // written.
  if (const Outcome logged = WriteRunLog(outputs.Log(), block, outputs.continued); !logged) {
    end.logFailure = NotWritten{outputs.Log(), logged.Cause()};
  } else {
    end.logHasEvents = !block.events.empty();
  }
}

void WriteReportOf(const CollectionWorker& worker, const RunOutputs& outputs,
                   ConditionRows conditions, RunEnd& end) {
  const RunSummary& s = worker.Summary();
  const SearchConditions& c = outputs.conditions;
  const Outcome written = WriteRunReportOfCsv(
      *outputs.report, outputs.Csv(), std::move(conditions),
      {s.rows, s.Known(), s.items.skipped, s.items.gone}, outputs.knownBefore,
      worker.Log().Started(), c.saveImages ? PathFromUtf8(c.imageDir) : std::filesystem::path());
  if (!written) end.reportFailure = NotWritten{*outputs.report, written.Cause()};
}

}  // namespace

// Log and Workbook derive their paths from this one, so all three follow conditions.outputPath.
std::filesystem::path RunOutputs::Csv() const { return PathFromUtf8(conditions.outputPath); }
std::filesystem::path RunOutputs::Log() const { return RunLogPathFor(Csv()); }
std::filesystem::path RunOutputs::Workbook() const { return WorkbookPathFor(Csv()); }

std::optional<std::string> OutputsRefusal(std::string_view who, const RunOutputs& outputs) {
  RunOutputFiles files;
  files.csv = outputs.Csv();
  files.log = outputs.Log();
  // The workbook path enters the check only when a workbook is asked for.
  if (outputs.workbook) files.workbook = outputs.Workbook();
  files.report = outputs.report;
  files.logLabels = LogLabels();
  return RunOutputRefusal(who, files);
}

std::string CutCellsNote(int cells) {
  // An empty text for zero lets callers append the note unconditionally; 3 gives the phrase ending
  // in "3件".
  if (cells == 0) return {};
  return "、Excelのセルに収まらず「…」で切った値 " + std::to_string(cells) + "件";
}

RunEnd EndRunOutputs(const CollectionWorker& worker, const RunOutputs& outputs, bool cancelled,
                     const SummaryWords& summaryOf, std::string_view noteSeparator) {
  RunEnd end;
  // The CSV file stays the run's record; nothing is made from one that failed.
  const bool csvWhole = worker.ResultCode() != RunResult::OutputFailed;
  if (outputs.workbook && csvWhole) WriteWorkbookOf(worker, outputs, end);
  // Called after the workbook step so summaryOf sees cutCells and the workbook path, and before
  // the log, which repeats it.
  end.summary = summaryOf(end);
  // The log borrows these rows and the report then takes them by move, so the report must stay
  // after the log.
  ConditionRows conditions = ReportConditions(outputs.conditions, outputs.brandText);
  WriteLogOf(worker, outputs, conditions, cancelled, noteSeparator, end);
  end.layoutLine = worker.LayoutLine();
  if (outputs.report && csvWhole) WriteReportOf(worker, outputs, std::move(conditions), end);
  return end;
}

}  // namespace brisvane
