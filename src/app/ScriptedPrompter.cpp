#include "app/ScriptedPrompter.h"

namespace brisvane {

namespace {

template <typename T, typename U>
T TakeOr(std::deque<T>& answers, U fallback) {
  if (answers.empty()) return fallback;
  T answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

}  // namespace

PromptAnswer ScriptedPrompter::Message(const MessageRequest& request) {
  Asked asked;
  asked.kind = Kind::Message;
  asked.message = request;
  m_asked.push_back(std::move(asked));
  return TakeOr(m_messageAnswers, request.defaultAnswer);
}

std::optional<QString> ScriptedPrompter::SaveFile(const SaveFileRequest& request) {
  Asked asked;
  asked.kind = Kind::SaveFile;
  asked.saveFile = request;
  m_asked.push_back(std::move(asked));
  return TakeOr(m_fileAnswers, std::optional<QString>());
}

std::optional<QString> ScriptedPrompter::BrowseFolder(const QString& title) {
  Asked asked;
  asked.kind = Kind::BrowseFolder;
  asked.folderTitle = title;
  m_asked.push_back(std::move(asked));
  return TakeOr(m_folderAnswers, std::optional<QString>());
}

}  // namespace brisvane
