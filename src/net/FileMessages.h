#pragma once
// What the user is told when a file the program needs cannot be created or
// written: which file, and why. Never "nothing found".
#include <string>

#include "platform/LockedFile.h"

namespace brisvane {

// The in-use message of an output file (also a refusal of the start checks).
namespace messages {
inline constexpr const char* kOutputInUse =
    "選択されたファイルが他のアプリケーションで使用中の為\n開くことができませんでした。";
// What the user can do about it, after the file's path.
inline constexpr const char* kCloseHoldingProgram =
    "このファイルを開いているプログラム（Excel など）を閉じてから、もう一度実行してください。";
}  // namespace messages

enum class FileRole {
  Output,       // the CSV file the user chose
  Scratch,      // a run's or a rebuild's scratch file in db/
  Photo,        // a photo file in the photo folder
  PhotoFolder,  // the photo folder itself (the file is the folder)
};

enum class FileStep { Create, Write };

// The message naming the file and the cause. An output file held by another
// run or program gets the program's in-use message, its path and what to do.
std::string FileMessage(const FileFailure& failure, FileRole role, FileStep step);

}  // namespace brisvane
