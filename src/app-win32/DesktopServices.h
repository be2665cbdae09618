#pragma once
// The shell's services the window uses at the end of a run.
#include <windows.h>

#include <string>

namespace brisvane::win32 {

// The question sound.
void PlayQuestionSound();
// Flashes the window's taskbar button until the window comes to the front.
void FlashUntilActive(HWND window);
// Opens the file in the user's program for its type; false when that failed.
bool OpenInShell(HWND window, const std::string& utf8Path);

}  // namespace brisvane::win32
