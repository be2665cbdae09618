/*
 * Each of the three prompts records the question in m_asked, then takes the front of its own
 * scripted queue. Message, SaveFile and BrowseFolder use separate queues, so the order of scripted
 * answers matters only within one kind.
 */
#include "support/ScriptedPrompter.h"

#include "ui/SaveFileTypes.h"

#include <utility>

namespace brisvane {

namespace {

// The next scripted dialog answer; unscripted means cancelled.
std::optional<std::string> TakeDialogAnswer(std::deque<std::optional<std::string>>& answers) {
  if (answers.empty()) return std::nullopt;
  std::optional<std::string> answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

}  // namespace

PromptAnswer ScriptedPrompter::Message(const MessageRequest& request) {
  Asked asked;
  asked.kind = Kind::Message;
  asked.message = request;
  m_asked.push_back(std::move(asked));
  // std::exchange clears m_whileOpen before calling it, so the action runs only once. Any box it
  // opens is recorded and answered before this box takes its answer.
  if (m_whileOpen) std::exchange(m_whileOpen, nullptr)();
  if (m_messageAnswers.empty()) return request.defaultAnswer;
  const PromptAnswer answer = m_messageAnswers.front();
  m_messageAnswers.pop_front();
  return answer;
}

std::optional<std::string> ScriptedPrompter::SaveFile(const SaveFileRequest& request) {
  Asked asked;
  asked.kind = Kind::SaveFile;
  asked.saveFile = request;
  m_asked.push_back(std::move(asked));
  // AnswerSaveFile queues a type with each file, so both queues are popped together. An unscripted
  // type is index 0.
  const std::size_t type = m_fileTypes.empty() ? 0 : m_fileTypes.front();
  if (!m_fileTypes.empty()) m_fileTypes.pop_front();
  std::optional<std::string> file = TakeDialogAnswer(m_fileAnswers);
  // A cancelled dialog stays nullopt and gets no extension.
  if (file) *file = WithChosenTypeExtension(*file, request.filter, type);
  return file;
}

std::optional<std::string> ScriptedPrompter::BrowseFolder(const std::string& title,
                                                          const std::string& startFolder) {
  Asked asked;
  asked.kind = Kind::BrowseFolder;
  asked.folderTitle = title;
  asked.startFolder = startFolder;
  m_asked.push_back(std::move(asked));
  return TakeDialogAnswer(m_folderAnswers);
}

}  // namespace brisvane
