#pragma once
// A Prompter that answers from a script and records every question, for tests
// and unattended runs. Unscripted questions get the box's default answer (a
// message), or a cancel (a dialog).
#include <deque>
#include <vector>

#include "app/Prompter.h"

namespace brisvane {

class ScriptedPrompter : public Prompter {
 public:
  enum class Kind { Message, SaveFile, BrowseFolder };

  struct Asked {
    Kind kind = Kind::Message;
    MessageRequest message;   // Kind::Message
    SaveFileRequest saveFile; // Kind::SaveFile
    QString folderTitle;      // Kind::BrowseFolder
  };

  void AnswerMessage(PromptAnswer answer) { m_messageAnswers.push_back(answer); }
  // nullopt scripts a cancelled dialog.
  void AnswerSaveFile(const std::optional<QString>& file) {
    m_fileAnswers.push_back(file.value_or(QString()));
  }
  void AnswerFolder(const std::optional<QString>& folder) {
    m_folderAnswers.push_back(folder.value_or(QString()));
  }

  const std::vector<Asked>& AskedSoFar() const { return m_asked; }
  void Forget() { m_asked.clear(); }

  PromptAnswer Message(const MessageRequest& request) override;
  std::optional<QString> SaveFile(const SaveFileRequest& request) override;
  std::optional<QString> BrowseFolder(const QString& title) override;

 private:
  std::vector<Asked> m_asked;
  std::deque<PromptAnswer> m_messageAnswers;
  std::deque<QString> m_fileAnswers;    // a null text: cancelled
  std::deque<QString> m_folderAnswers;  // a null text: cancelled
};

}  // namespace brisvane
