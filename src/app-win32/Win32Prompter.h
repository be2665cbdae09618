#pragma once
// The window's message boxes and dialogs as the system's own: MessageBoxW,
// the save-file dialog and the folder browser.
#include <windows.h>

#include "ui/Prompter.h"

namespace brisvane::win32 {

class Win32Prompter final : public Prompter {
 public:
  // Boxes belong to `owner` (none before the window exists).
  void SetOwner(HWND owner) { m_owner = owner; }

  PromptAnswer Message(const MessageRequest& request) override;
  std::optional<std::string> SaveFile(const SaveFileRequest& request) override;
  std::optional<std::string> BrowseFolder(const std::string& title,
                                          const std::string& startFolder) override;
  void SayUnshown(const std::string& text) noexcept override;

 private:
  HWND m_owner = nullptr;
};

// "description|pattern|..." as the dialog wants it: the parts NUL-separated,
// the whole ended by two NULs.
std::wstring DialogFilter(const std::string& utf8Filter);

}  // namespace brisvane::win32
