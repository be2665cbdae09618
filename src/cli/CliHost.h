#pragma once
// The command line's RunHost: progress and status on standard error (on a
// terminal a bar with an estimate of the time left, plain lines otherwise).
// The bar fills over the whole run as the window's does: by categories, and
// within a category by its items.
// Calls come from the worker thread.
#include <iostream>
#include <mutex>
#include <optional>
#include <string>

#include "cli/TimeLeft.h"
#include "run/RunHost.h"
#include "run/RunProgress.h"

namespace brisvane::cli {

class CliHost : public RunHost {
 public:
  // sellerMode: the bar counts items (a seller's list), not category searches.
  CliHost(bool terminal, bool sellerMode, std::ostream& out = std::cerr)
      : m_terminal(terminal), m_sellerMode(sellerMode), m_out(&out) {}

  void ResetProgress(int maximum) override;
  void StepProgress() override;
  void ShowStatus(const std::string& text) override;
  void CountItems(int done, int limit) override;
  void Log(const std::string& line) override;
  void NotifyRunEnd() override;

  // Where the run stands, as the estimate counts it; nothing before the run
  // has a bar.
  std::optional<RunPosition> Position() const;

 private:
  std::optional<RunPosition> PositionLocked() const;
  void Draw();

  mutable std::mutex m_mutex;
  bool m_terminal;
  bool m_sellerMode;
  std::ostream* m_out;
  int m_max = 0;
  int m_position = 0;
  RunProgress m_bar;  // the bar's fill, counted as the window's bar counts it
  std::string m_status;
  // The current answer's items; a negative limit while it has not come.
  int m_itemsDone = 0;
  int m_itemLimit = -1;
};

}  // namespace brisvane::cli
