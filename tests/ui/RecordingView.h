#pragma once
// A window without a toolkit: every control's state in memory, and a log of
// what the rules asked of the desktop. The rules' tests drive it headless.
#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "ui/WindowView.h"

namespace brisvane::test {

class RecordingView : public WindowView {
 public:
  struct Control {
    std::string text;
    bool checked = false;
    bool enabled = true;
    int index = -1;
    std::vector<std::string> items;
  };

  // Every control as the table designs it; the photo folder box holds kPhotoFolder.
  RecordingView();

  static constexpr const char* kPhotoFolder = "/home/user/";

  Control& operator[](ControlId id) { return m_controls[static_cast<std::size_t>(id)]; }
  const Control& operator[](ControlId id) const { return m_controls[static_cast<std::size_t>(id)]; }

  // Runs when the count box loses the focus (the rules' txtCountExit).
  std::function<void()> onCountExit;

  ControlId focus = ControlId::txtWord;
  std::vector<TreeNodeInfo> nodes;
  std::vector<bool> marks;
  std::vector<bool> partlyShown;  // a set mark shows plainly again
  std::vector<bool> expanded;
  std::string title = "Brisvane";
  int currentNode = -1;
  bool currentNodeAtTop = false;  // scrolled to the tree's top
  int progress = 0;
  int progressMaximum = 100;
  std::string hint;
  bool hintEnabled = false;
  bool busy = false;
  bool taskbar = true;  // what TaskbarAvailable answers
  bool opens = true;    // what OpenFile answers: a program for the file was there
  // "beep", "alert", "open <path>", "taskbar <state>", "progress <n>/<m>", "end".
  std::vector<std::string> log;
  int endedWith = -1;  // EndProgram's exit code, once called
  std::atomic<int> wakes{0};

  bool Enabled(ControlId id) const override { return (*this)[id].enabled; }
  void SetEnabled(ControlId id, bool enabled) override { (*this)[id].enabled = enabled; }
  std::string Text(ControlId id) const override;
  void SetText(ControlId id, const std::string& utf8) override { (*this)[id].text = utf8; }
  void SetFocus(ControlId id) override;
  bool Checked(ControlId id) const override { return (*this)[id].checked; }
  void SetChecked(ControlId id, bool checked) override { (*this)[id].checked = checked; }
  int ListIndex(ControlId id) const override { return (*this)[id].index; }
  void SetListIndex(ControlId id, int index) override;
  void SetListItems(ControlId id, const std::vector<std::string>& items) override;
  void SetTreeNodes(const std::vector<TreeNodeInfo>& nodes) override;
  bool NodeChecked(int position) const override;
  void SetNodeChecked(int position, bool checked) override;
  void SetNodePartlyChecked(int position, bool partly) override;
  void ExpandNode(int position) override;
  void ExpandAll(bool expand) override;
  void SetCurrentNode(int position, bool toTop) override {
    currentNode = position;
    currentNodeAtTop = toTop;
  }
  int ProgressValue() const override { return progress; }
  int ProgressMaximum() const override { return progressMaximum; }
  void SetProgress(int value, int maximum) override;
  void ResetStatusColour() override {}
  void SetHint(const std::string& utf8) override;
  void SetWindowTitle(const std::string& utf8) override { title = utf8; }
  void SetHintEnabled(bool enabled) override { hintEnabled = enabled; }
  void SetBusyCursor(bool on) override { busy = on; }
  void RepaintNow() override {}
  std::string DefaultPhotoFolder() const override { return kPhotoFolder; }
  void Beep() override { log.push_back("beep"); }
  void Alert() override { log.push_back("alert"); }
  void Note(const std::string& line) override { log.push_back("note " + line); }
  bool OpenFile(const std::string& path) override;
  bool TaskbarAvailable() override { return taskbar; }
  void SetTaskbarState(TaskbarState state) override;
  void SetTaskbarProgress(long long completed, long long total) override;
  void EndProgram(int exitCode = 0) override {
    log.push_back("end");
    endedWith = exitCode;
  }
  void WakeWindowThread() override {
    {
      const std::lock_guard lock(m_wakeMutex);
      ++wakes;
    }
    m_woken.notify_all();
  }
  // Blocks until a wake after `seen` (a count read from `wakes` before).
  // A condition variable, not atomic<int>::wait: MinGW's libstdc++ 12 can
  // lose that wait's wake-up (its fallback without a futex), and the test hangs.
  void WaitForWakeAfter(int seen) {
    std::unique_lock lock(m_wakeMutex);
    m_woken.wait(lock, [&] { return wakes.load() != seen; });
  }

 private:
  std::array<Control, kControlCount> m_controls;
  std::mutex m_wakeMutex;
  std::condition_variable m_woken;
};

}  // namespace brisvane::test
