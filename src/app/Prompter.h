#pragma once
// Every message box and dialog of the window goes through this one interface,
// so tests can pre-answer them and see what was asked.
#include <QString>
#include <optional>

namespace brisvane {

enum class PromptIcon { None, Information, Question, Warning, Error };
enum class PromptButtons { Ok, YesNo };
enum class PromptAnswer { Ok, Yes, No, Cancel };

struct MessageRequest {
  QString text;
  QString caption;
  PromptIcon icon = PromptIcon::Information;
  PromptButtons buttons = PromptButtons::Ok;
  PromptAnswer defaultAnswer = PromptAnswer::Ok;
  bool topMost = true;
};

// The dialog itself never asks about replacing a file: it sees the name before
// the program adds ".csv", so the program asks on the final name.
struct SaveFileRequest {
  QString title;
  QString filter;        // "CSVファイル (*.csv)|*.csv" style: description|pattern
  QString proposedName;  // file name the dialog starts with
  QString folder;        // folder the dialog opens in
};

class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual PromptAnswer Message(const MessageRequest& request) = 0;
  // The chosen file, nothing when cancelled.
  virtual std::optional<QString> SaveFile(const SaveFileRequest& request) = 0;
  // The chosen folder as the platform gives it, nothing when cancelled.
  virtual std::optional<QString> BrowseFolder(const QString& title) = 0;

  // The three kinds of box the program shows.
  PromptAnswer Error(const QString& text, const QString& caption = QStringLiteral("Error")) {
    return Message({text, caption, PromptIcon::Information, PromptButtons::Ok, PromptAnswer::Ok});
  }
  PromptAnswer Ask(const QString& text, const QString& caption,
                   PromptAnswer defaultAnswer = PromptAnswer::Yes) {
    return Message({text, caption, PromptIcon::Question, PromptButtons::YesNo, defaultAnswer});
  }
};

}  // namespace brisvane
