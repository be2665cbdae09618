// A handle with every share mode, so a file the user has open elsewhere is
// still read; anything but a file on a disk (a console, a pipe, a device) is
// refused by its type.
#include "platform/InputFile.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace brisvane::detail {
namespace {

HANDLE AsHandle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

std::string ErrorText(DWORD error) { return "Windows error " + std::to_string(error); }

}  // namespace

InputHandle::InputHandle(const std::filesystem::path& path) {
  const HANDLE h = CreateFileW(
      path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    m_systemText = ErrorText(error);
    m_problem = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                    ? InputProblem::Missing
                    : InputProblem::Unreadable;
    return;
  }
  m_handle = reinterpret_cast<std::intptr_t>(h);
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    m_problem = InputProblem::NotAFile;
    CloseHandle(h);
    m_handle = -1;
    return;
  }
  m_size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

InputHandle::~InputHandle() {
  if (m_handle != -1) CloseHandle(AsHandle(m_handle));
}

bool InputHandle::ReadSome(std::string& out, std::size_t max) {
  const std::size_t before = out.size();
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(max, 1u << 30));
  out.resize(before + want);
  DWORD got = 0;
  const BOOL ok = ReadFile(AsHandle(m_handle), out.data() + before, want, &got, nullptr);
  out.resize(before + got);
  if (!ok) {
    m_systemText = ErrorText(GetLastError());
    return false;
  }
  return true;
}

}  // namespace brisvane::detail
