#pragma once
// Every message box and dialog of the window goes through this one interface,
// so tests can pre-answer them and see what was asked. Texts are UTF-8.
#include <cstddef>
#include <exception>
#include <optional>
#include <string>

namespace brisvane {

enum class PromptIcon { None, Information, Question, Warning, Error };
enum class PromptButtons { Ok, YesNo };
enum class PromptAnswer { Ok, Yes, No, Cancel };

struct MessageRequest {
  std::string text;
  std::string caption;
  PromptIcon icon = PromptIcon::Information;
  PromptButtons buttons = PromptButtons::Ok;
  PromptAnswer defaultAnswer = PromptAnswer::Ok;
  bool topMost = true;
};

// The dialog itself never asks about replacing a file: it sees the name before
// the program adds ".csv", so the program asks on the final name.
struct SaveFileRequest {
  std::string title;
  std::string filter;  // "CSVファイル (*.csv)|*.csv" style: description|pattern, one pair per type
  std::string proposedName;  // file name the dialog starts with
  std::string folder;        // folder the dialog opens in
  std::size_t type = 0;      // the type the dialog starts with (index into filter)
};

class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual PromptAnswer Message(const MessageRequest& request) = 0;
  // The chosen file, nothing when cancelled. The type chosen shows in the
  // name: a type other than the first ends it with that type's extension, and
  // switching the type replaces another type's extension
  // (WithChosenTypeExtension).
  virtual std::optional<std::string> SaveFile(const SaveFileRequest& request) = 0;
  // The chosen folder as the platform gives it, nothing when cancelled. The
  // chooser opens at startFolder (when it exists) and offers a new folder.
  virtual std::optional<std::string> BrowseFolder(const std::string& title,
                                                  const std::string& startFolder) = 0;
  // The last place for a message whose box itself failed (standard error).
  virtual void SayUnshown(const std::string& text) noexcept = 0;

  // The kinds of box the program shows.
  PromptAnswer Error(const std::string& text, const std::string& caption = "Error") {
    return Message({text, caption, PromptIcon::Information, PromptButtons::Ok, PromptAnswer::Ok});
  }
  PromptAnswer Ask(const std::string& text, const std::string& caption,
                   PromptAnswer defaultAnswer = PromptAnswer::Yes) {
    return Message({text, caption, PromptIcon::Question, PromptButtons::YesNo, defaultAnswer});
  }
};

inline constexpr const char* kApplicationTitle = "Brisvane";

// Runs a handler; an exception it throws goes to the standard box (the
// application title as caption, the exception's message as text) and the
// message loop goes on.
void ShowException(Prompter& prompter, std::exception_ptr error);
template <typename Fn>
void RunGuarded(Prompter& prompter, Fn&& fn) {
  try {
    fn();
  } catch (...) {
    ShowException(prompter, std::current_exception());
  }
}

}  // namespace brisvane
