#pragma once
// What the user is told when a file the program needs cannot be created or
// written: which file, and why. Never "nothing found".
#include <string>

#include "platform/LockedFile.h"

namespace brisvane {

enum class FileRole {
  Output,   // the CSV file the user chose
  Scratch,  // a run's or a rebuild's scratch file in db/
  Photo,    // a photo file in the photo folder
  PhotoFolder,  // the photo folder itself (the file is the folder)
};

enum class FileStep { Create, Write };

// The message naming the file and the cause. An output file held by another
// run or program keeps the program's in-use message.
std::string FileMessage(const FileFailure& failure, FileRole role, FileStep step);

}  // namespace brisvane
