#pragma once
// A Prompter that answers from a script and records every question, for the
// tests. Unscripted questions get the box's default answer (a
// message), or a cancel (a dialog).
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/Prompter.h"

namespace brisvane {

class ScriptedPrompter : public Prompter {
 public:
  enum class Kind { Message, SaveFile, BrowseFolder };

  struct Asked {
    Kind kind = Kind::Message;
    MessageRequest message;    // Kind::Message
    SaveFileRequest saveFile;  // Kind::SaveFile
    std::string folderTitle;   // Kind::BrowseFolder
    std::string startFolder;   // Kind::BrowseFolder
  };

  void AnswerMessage(PromptAnswer answer) { m_messageAnswers.push_back(answer); }
  // nullopt scripts a cancelled dialog; type: the file type chosen, an index
  // into the request's filter (its extension is added as a dialog adds it).
  void AnswerSaveFile(std::optional<std::string> file, std::size_t type = 0) {
    m_fileAnswers.push_back(std::move(file));
    m_fileTypes.push_back(type);
  }
  void AnswerFolder(std::optional<std::string> folder) {
    m_folderAnswers.push_back(std::move(folder));
  }

  // Runs once, inside the next message box, before it is answered: what the
  // window does and the user does while a box is open. Boxes it opens are
  // answered first.
  void WhileNextMessageIsOpen(std::function<void()> action) { m_whileOpen = std::move(action); }

  const std::vector<Asked>& AskedSoFar() const { return m_asked; }
  void Forget() { m_asked.clear(); }

  PromptAnswer Message(const MessageRequest& request) override;
  std::optional<std::string> SaveFile(const SaveFileRequest& request) override;
  std::optional<std::string> BrowseFolder(const std::string& title,
                                          const std::string& startFolder) override;
  void SayUnshown(const std::string& text) noexcept override { m_unshown.push_back(text); }
  const std::vector<std::string>& Unshown() const { return m_unshown; }

 private:
  std::vector<Asked> m_asked;
  std::vector<std::string> m_unshown;
  std::function<void()> m_whileOpen;
  std::deque<PromptAnswer> m_messageAnswers;
  std::deque<std::optional<std::string>> m_fileAnswers;
  std::deque<std::size_t> m_fileTypes;
  std::deque<std::optional<std::string>> m_folderAnswers;
};

}  // namespace brisvane
