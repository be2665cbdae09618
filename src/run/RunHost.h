#pragma once
// The narrow interface a run reports its progress through. Each call blocks the worker
// until the host has carried it out (the window runs it on its own thread).
#include <string>

namespace brisvane {

class RunHost {
 public:
  virtual ~RunHost() = default;
  // Progress bar: position 0, maximum `maximum`.
  virtual void ResetProgress(int maximum) = 0;
  // Progress bar one step on (and the taskbar progress with it).
  virtual void StepProgress() = 0;
  // The status line.
  virtual void ShowStatus(const std::string& text) = 0;
  // Follows each status line: the current search's or seller list's items,
  // done (the one being fetched included) of limit. The window's bar moves
  // by them within a category; the command line estimates the time left.
  virtual void CountItems(int /*done*/, int /*limit*/) {}
  // A line for the log (a photo that could not be saved, say; a run ended by
  // an error): the host says it its own way.
  virtual void Log(const std::string& line) = 0;
  // Always the worker's last call.
  virtual void NotifyRunEnd() = 0;
};

}  // namespace brisvane
