/*
 * Turns a file failure into a Japanese message: a cause line (none for Other), then what could not
 * be done for the file's role and step, then the path. An output file in use gets a separate
 * message built from shared message constants instead.
 */
#include "net/FileMessages.h"

#include "platform/PathText.h"

namespace brisvane {

std::string FileMessage(const FileFailure& failure, FileRole role, FileStep step) {
  // This is checked before the switch, so an output file that is in use never gets the generic
  // cause text.
  if (role == FileRole::Output && failure.problem == FileProblem::InUse) {
    return std::string(messages::kOutputInUse) + "\n" + PathToUtf8(failure.file) + "\n" +
           messages::kCloseHoldingProgram;
  }
  std::string cause;
  switch (failure.problem) {
    case FileProblem::MissingFolder:
      cause = "保存先のフォルダが見つからない為\n";
      break;
    case FileProblem::NoPermission:
      cause = "保存先への書き込みが許可されていない為\n";
      break;
    case FileProblem::InUse:
      cause = "他のアプリケーションで使用中の為\n";
      break;
    case FileProblem::DiskFull:
      cause = "ディスクの空き容量が不足している為\n";
      break;
    case FileProblem::NotAFile:
      cause = "通常のファイルではない（フォルダ、デバイスなど）為\n";
      break;
    case FileProblem::Other:
      break;
  }
  std::string what;
  // The photo folder message is the same for every step.
  if (role == FileRole::PhotoFolder) {
    what = "商品画像保存フォルダにファイルを作成できませんでした。";
  } else {
    const std::string subject = role == FileRole::Output  ? "ファイル"
                                : role == FileRole::Photo ? "商品画像ファイル"
                                                          : "作業ファイル";
    what = step == FileStep::Create ? subject + "を作成できませんでした。"
                                    : subject + "に書き込めませんでした。";
  }
  return cause + what + "\n" + PathToUtf8(failure.file);
}

}  // namespace brisvane
