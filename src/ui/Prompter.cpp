#include "ui/Prompter.h"

#include <utility>

namespace brisvane {

void ShowException(Prompter& prompter, std::exception_ptr error) {
  std::string text;
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
    // anything else is shown with an empty message
  }
  try {
    prompter.Message(
        {text, kApplicationTitle, PromptIcon::Error, PromptButtons::Ok, PromptAnswer::Ok});
  } catch (...) {
    prompter.SayUnshown(text);  // the box itself failed
  }
}

}  // namespace brisvane
