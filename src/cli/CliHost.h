#pragma once
// The command line's RunHost: progress and status on standard error (a bar
// on a terminal, plain lines otherwise). Calls come from the worker thread.
#include <mutex>
#include <optional>
#include <string>

#include "engine/RunHost.h"

namespace brisvane::cli {

class CliHost : public RunHost {
 public:
  // topCategoryCode: read from the database on the main thread before the run.
  CliHost(bool terminal, std::optional<std::string> topCategoryCode)
      : m_terminal(terminal), m_topCode(std::move(topCategoryCode)) {}

  void ResetProgress(int maximum) override;
  void StepProgress() override;
  void ShowStatus(const std::string& text) override;
  std::optional<std::string> ReadTopCategoryCode(int position) override;
  void NotifyRunEnd() override;

 private:
  void Draw();

  std::mutex m_mutex;
  bool m_terminal;
  std::optional<std::string> m_topCode;
  int m_max = 0;
  int m_position = 0;
  std::string m_status;
};

}  // namespace brisvane::cli
