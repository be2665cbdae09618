#include "platform/DataPaths.h"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace brisvane {

std::filesystem::path ProgramFolder() {
  // The module path may be longer than MAX_PATH; grow until it fits.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::filesystem::current_path();
    if (length < buffer.size()) {
      buffer.resize(length);
      return std::filesystem::path(buffer).parent_path();
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::filesystem::path UserDataHome() {
  if (const wchar_t* local = _wgetenv(L"LOCALAPPDATA"); local && *local) return local;
  return ProgramFolder();
}

// The Windows edition is unpacked from its zip as one folder, db\ included:
// it always keeps its data beside the program.
DataPaths DataPaths::ForProgramIn(const std::filesystem::path& programFolder,
                                  const std::filesystem::path&) {
  return Beside(programFolder);
}

}  // namespace brisvane
