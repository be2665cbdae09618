/*
 * Records each question as an Asked entry in m_asked, then answers it from the deque for its kind.
 * A message falls back to the request's default answer once its script runs out. File and folder
 * dialogs go through TakeDialogAnswer, where an empty deque or a null string means a cancelled
 * dialog.
 */
#include "app/ScriptedPrompter.h"

namespace brisvane {

namespace {

// The next scripted dialog answer; unscripted or null means cancelled.
std::optional<QString> TakeDialogAnswer(std::deque<QString>& answers) {
  if (answers.empty()) return std::nullopt;
  const QString answer = answers.front();
  answers.pop_front();
  // A null QString is how AnswerSaveFile and AnswerFolder store nullopt; an empty but non-null
  // text is still returned as an answer.
  if (answer.isNull()) return std::nullopt;
  return answer;
}

}  // namespace

PromptAnswer ScriptedPrompter::Message(const MessageRequest& request) {
  Asked asked;
  asked.kind = Kind::Message;
  asked.message = request;
  m_asked.push_back(std::move(asked));
  if (m_messageAnswers.empty()) return request.defaultAnswer;
  const PromptAnswer answer = m_messageAnswers.front();
  m_messageAnswers.pop_front();
  return answer;
}

std::optional<QString> ScriptedPrompter::SaveFile(const SaveFileRequest& request) {
  Asked asked;
  asked.kind = Kind::SaveFile;
  asked.saveFile = request;
  m_asked.push_back(std::move(asked));
  return TakeDialogAnswer(m_fileAnswers);
}

std::optional<QString> ScriptedPrompter::BrowseFolder(const QString& title) {
  Asked asked;
  asked.kind = Kind::BrowseFolder;
  asked.folderTitle = title;
  m_asked.push_back(std::move(asked));
  return TakeDialogAnswer(m_folderAnswers);
}

}  // namespace brisvane
