/*
 * Implements the Prompter interface with the system's own dialogs, all owned by m_owner. Message
 * maps the request's icon, buttons and default to MessageBoxW styles, and the pressed button back
 * to an answer. SaveFile runs the save dialog with the request's filter, and BrowseFolder runs the
 * folder browser, preselecting the start folder when it exists. SayUnshown writes to standard
 * error. Strings arrive and leave as UTF-8 and are converted to and from UTF-16 at each call.
 */
#include "app-win32/Win32Prompter.h"

#include <commdlg.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

#include "app-win32/Win32Handles.h"
#include "platform/WideText.h"
#include "ui/SaveFileTypes.h"

namespace brisvane::win32 {

namespace {

UINT IconStyle(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::None:
      return 0;
    case PromptIcon::Information:
      return MB_ICONINFORMATION;
    case PromptIcon::Question:
      return MB_ICONQUESTION;
    case PromptIcon::Warning:
      return MB_ICONWARNING;
    case PromptIcon::Error:
      return MB_ICONERROR;
  }
  return 0;
}

PromptAnswer AnswerOf(int result) {
  switch (result) {
    case IDYES:
      return PromptAnswer::Yes;
    case IDNO:
      return PromptAnswer::No;
    case IDOK:
      return PromptAnswer::Ok;
    // IDCANCEL, or the zero MessageBoxW returns on failure, counts as Cancel.
    default:
      return PromptAnswer::Cancel;
  }
}

// Long paths: the dialogs may hand back more than MAX_PATH characters.
constexpr std::size_t kPathBuffer = 32768;

}  // namespace

std::wstring DialogFilter(const std::string& utf8Filter) {
  std::wstring filter = Utf8ToWide(utf8Filter);
  for (wchar_t& c : filter) {
    // For example "Photos|*.jpg|All|*.*" becomes "Photos", "*.jpg", "All" and "*.*" separated by
    // NULs, with two more NULs appended.
    if (c == L'|') c = L'\0';
  }
  filter.push_back(L'\0');
  filter.push_back(L'\0');
  return filter;
}

PromptAnswer Win32Prompter::Message(const MessageRequest& request) {
  UINT style = IconStyle(request.icon);
  if (request.buttons == PromptButtons::YesNo) {
    style |= MB_YESNO;
    // MB_DEFBUTTON2 makes No, the second button, the one Enter presses.
    if (request.defaultAnswer == PromptAnswer::No) style |= MB_DEFBUTTON2;
  } else {
    style |= MB_OK;
  }
  if (request.topMost) style |= MB_TOPMOST;
  const std::wstring text = Utf8ToWide(request.text);
  const std::wstring caption = Utf8ToWide(request.caption);
  return AnswerOf(MessageBoxW(m_owner, text.c_str(), caption.c_str(), style));
}

std::optional<std::string> Win32Prompter::SaveFile(const SaveFileRequest& request) {
  const std::wstring filter = DialogFilter(request.filter);
  const std::wstring title = Utf8ToWide(request.title);
  const std::wstring folder = Utf8ToWide(request.folder);
  std::wstring file = Utf8ToWide(request.proposedName);
  // The proposed name fills the start of the buffer the dialog writes into; the rest is NUL, so
  // the name stays terminated.
  file.resize(kPathBuffer, L'\0');

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = m_owner;
  dialog.lpstrFilter = filter.c_str();
  // The request's type counts from 0 and the dialog's index from 1, so type 0 selects the first
  // description and pattern pair.
  dialog.nFilterIndex = static_cast<DWORD>(request.type + 1);
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
  // No overwrite prompt here: the program asks about the final name itself.
  dialog.Flags =
      OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameW(&dialog)) return std::nullopt;
  // Cut at the first NUL, leaving just the chosen path.
  file.resize(file.find(L'\0'));
  // nFilterIndex now holds the type the user chose, counted from 1.
  const std::size_t chosen = dialog.nFilterIndex > 0 ? dialog.nFilterIndex - 1 : 0;
  return WithChosenTypeExtension(WideToUtf8(file), request.filter, chosen);
}

namespace {

// Opens the chooser at the folder passed as lParam of BROWSEINFOW.
int CALLBACK SelectStartFolder(HWND chooser, UINT message, LPARAM, LPARAM startFolder) {
  if (message == BFFM_INITIALIZED && startFolder != 0)
    SendMessageW(chooser, BFFM_SETSELECTIONW, TRUE, startFolder);
  return 0;
}

}  // namespace

std::optional<std::string> Win32Prompter::BrowseFolder(const std::string& title,
                                                       const std::string& startFolder) {
  const std::wstring text = Utf8ToWide(title);
  std::wstring start = Utf8ToWide(startFolder);
  // A drive's root keeps its separator; another folder loses its last one.
  while (start.size() > 3 && (start.back() == L'\\' || start.back() == L'/')) start.pop_back();
  const DWORD attributes =
      start.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(start.c_str());
  const bool startExists =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  std::wstring displayName(MAX_PATH, L'\0');
  BROWSEINFOW browse{};
  browse.hwndOwner = m_owner;
  browse.pidlRoot = nullptr;  // the desktop
  browse.pszDisplayName = displayName.data();
  browse.lpszTitle = text.c_str();
  // The new dialog style offers 「新しいフォルダーの作成」.
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  if (startExists) {
    browse.lpfn = SelectStartFolder;
    // The callback passes this pointer with TRUE, which marks it as a path string; start stays
    // alive until the browser has returned.
    browse.lParam = reinterpret_cast<LPARAM>(start.c_str());
  }
  // The item list comes from the shell's allocator and is freed with CoTaskMemFree when chosen
  // goes out of scope.
  const UniquePidl chosen(SHBrowseForFolderW(&browse));
  if (!chosen) return std::nullopt;
  std::wstring path(kPathBuffer, L'\0');
  if (!SHGetPathFromIDListEx(chosen.get(), path.data(), static_cast<DWORD>(path.size()),
                             GPFIDL_DEFAULT)) {
    return std::nullopt;  // not a file-system folder
  }
  path.resize(path.find(L'\0'));
  return WideToUtf8(path);
}

void Win32Prompter::SayUnshown(const std::string& text) noexcept {
  // Writes to the C standard error, which a windowed program has only when one was given to it.
  std::fprintf(stderr, "Brisvane: %s\n", text.c_str());
}

}  // namespace brisvane::win32
