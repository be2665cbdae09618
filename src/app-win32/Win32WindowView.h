#pragma once
// The window as Win32 common controls: every control of the control table at
// its designed bounds, the window's messages turned into the window rules'
// handlers, and the rules' requests carried out on the controls.
#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app-win32/CategoryTreeControl.h"
#include "app-win32/ControlFactory.h"
#include "app-win32/HintIcon.h"
#include "app-win32/TaskbarProgress.h"
#include "app-win32/Win32Handles.h"
#include "ui/WindowView.h"

namespace brisvane {

class WindowRules;

namespace win32 {

// The window's one private message: the window is on the screen.
inline constexpr UINT WM_AFTER_SHOW = WM_USER + 100;
// Another thread queued calls for the window thread.
inline constexpr UINT WM_APP_RUN_QUEUED = WM_APP + 1;
// The tree may have toggled a mark (posted, so the tree has finished).
inline constexpr UINT WM_APP_TREE_MARKS = WM_APP + 2;

class Win32WindowView final : public WindowView {
 public:
  // The window class every copy of the program registers.
  static const wchar_t* ClassName();
  // Creates the window (hidden) and its controls in their design-time state.
  Win32WindowView();
  ~Win32WindowView() override;
  Win32WindowView(const Win32WindowView&) = delete;
  Win32WindowView& operator=(const Win32WindowView&) = delete;

  // From now on the user's actions go to these rules (made on this view).
  void Attach(WindowRules& rules) { m_rules = &rules; }
  // Before the rules go: a message that still comes (the window's own end)
  // reaches no rules.
  void Detach() { m_rules = nullptr; }
  // Shows the window; the rules' after-show step follows from the queue.
  void Show(int showCommand);

  HWND Window() const { return m_window.get(); }
  // The control's window, for tests and the view's own use.
  HWND Control(ControlId id) const { return m_controls[static_cast<int>(id)]; }
  const CategoryTreeControl& Tree() const { return m_tree; }
  HWND HintToolTip() const { return m_hint ? m_hint->ToolTip() : nullptr; }
  // The DPI the window is laid out for.
  UINT Dpi() const { return m_dpi; }

  // ---- WindowView ----
  bool Enabled(ControlId id) const override;
  void SetEnabled(ControlId id, bool enabled) override;
  std::string Text(ControlId id) const override;
  void SetText(ControlId id, const std::string& utf8) override;
  void SetFocus(ControlId id) override;
  bool Checked(ControlId id) const override;
  void SetChecked(ControlId id, bool checked) override;
  int ListIndex(ControlId id) const override;
  void SetListIndex(ControlId id, int index) override;
  void SetListItems(ControlId id, const std::vector<std::string>& items) override;
  void SetTreeNodes(const std::vector<TreeNodeInfo>& nodes) override;
  bool NodeChecked(int position) const override;
  void SetNodeChecked(int position, bool checked) override;
  void SetNodePartlyChecked(int position, bool partly) override;
  void ExpandNode(int position) override;
  void ExpandAll(bool expand) override;
  void SetCurrentNode(int position, bool scrollToTop) override;
  int ProgressValue() const override;
  int ProgressMaximum() const override;
  void SetProgress(int value, int maximum) override;
  void ResetStatusColour() override;
  void SetHint(const std::string& utf8) override;
  void SetWindowTitle(const std::string& utf8) override;
  void SetHintEnabled(bool enabled) override;
  void SetBusyCursor(bool busy) override;
  void RepaintNow() override;
  std::string DefaultPhotoFolder() const override;
  std::string HomeFolder() const override;
  void Beep() override;
  void Alert() override;
  void Note(const std::string& line) override;
  bool OpenFile(const std::string& utf8Path) override;
  bool TaskbarAvailable() override;
  void SetTaskbarState(TaskbarState state) override;
  void SetTaskbarProgress(long long completed, long long total) override;
  void EndProgram(int exitCode = 0) override;
  void WakeWindowThread() override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(ControlId id, UINT code);
  LRESULT OnNotify(const NMHDR& header);
  void OnActivate(bool active);
  void ApplyTreeToggles();
  void CreateControls();
  void PlaceInTabOrder();
  // Runs a handler of the rules; what it throws goes to the standard box.
  template <typename Fn>
  void Handle(Fn&& handler);

  struct Fonts {
    UniqueFont normal;
    UniqueFont fixed;
    UniqueFont tree;
  };
  static Fonts MakeFonts(UINT dpi);
  static POINT GroupOrigin(const ControlSpec& spec);
  void SizeFrame(const RECT* suggested);
  void OnDpiChanged(UINT dpi, const RECT& suggested);

  UINT m_dpi = kDesignDpi;
  // Fonts first: they outlive the window that uses them.
  Fonts m_fonts;
  UniqueWindow m_window;
  std::array<HWND, kControlCount> m_controls{};  // the window's children
  CategoryTreeControl m_tree;
  std::optional<HintIcon> m_hint;
  TaskbarProgress m_taskbar;
  WindowRules* m_rules = nullptr;
  HWND m_lastFocus = nullptr;  // the control to give the focus back to
  bool m_shown = false;
  bool m_active = false;  // the window is the active one (activation comes before focus)
  bool m_busy = false;
};

}  // namespace win32
}  // namespace brisvane
