#pragma once
// A RunHost that records every call in order.
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "run/RunHost.h"

namespace brisvane::test {

class RecordingHost : public RunHost {
 public:
  enum class Kind { ResetProgress, StepProgress, ShowStatus, NotifyRunEnd };
  struct Call {
    Kind kind;
    int number = 0;    // ResetProgress: maximum
    std::string text;  // ShowStatus: the status line
  };

  // Runs after each call is recorded (on the caller's thread), e.g. to cancel.
  std::function<void(const Call&)> onCall;

  void ResetProgress(int maximum) override { Record({Kind::ResetProgress, maximum, {}}); }
  void StepProgress() override { Record({Kind::StepProgress, 0, {}}); }
  void ShowStatus(const std::string& text) override { Record({Kind::ShowStatus, 0, text}); }
  void NotifyRunEnd() override { Record({Kind::NotifyRunEnd, 0, {}}); }
  void Log(const std::string& line) override {
    std::lock_guard lock(m_mutex);
    m_logged.push_back(line);
  }
  std::vector<std::string> Logged() const {
    std::lock_guard lock(m_mutex);
    return m_logged;
  }

  std::vector<Call> Calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
  }
  // The status lines shown, in order.
  std::vector<std::string> Statuses() const {
    std::vector<std::string> out;
    for (const auto& c : Calls()) {
      if (c.kind == Kind::ShowStatus) out.push_back(c.text);
    }
    return out;
  }
  int Count(Kind kind) const {
    int n = 0;
    for (const auto& c : Calls()) n += c.kind == kind ? 1 : 0;
    return n;
  }

 private:
  void Record(const Call& call) {
    {
      std::lock_guard lock(m_mutex);
      m_calls.push_back(call);
    }
    if (onCall) onCall(call);
  }

  mutable std::mutex m_mutex;
  std::vector<Call> m_calls;
  std::vector<std::string> m_logged;
};

}  // namespace brisvane::test
