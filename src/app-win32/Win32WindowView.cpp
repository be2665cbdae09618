/*
 * Builds the main window and its controls and carries out the WindowView interface on them. The
 * constructor registers the window class, creates the window, reads its DPI, makes the three fonts
 * and then every control from the control table, storing each handle by its ControlId; every later
 * getter and setter finds its control by that id. On a DPI change, the fonts and control bounds
 * are rebuilt from the 96-DPI design and the frame is resized. The tree, the hint icon and taskbar
 * progress are delegated to their own members.
 */
#include "app-win32/Win32WindowView.h"

#include <commctrl.h>
#include <shlobj.h>

#include <iostream>
#include <stdexcept>

#include "app-win32/DesktopServices.h"
#include "app-win32/InputBoxBehaviour.h"
#include "platform/WideText.h"
#include "ui/WindowRules.h"

namespace brisvane::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"BrisvaneMainWindow";
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr int kProgramIconId = 1;  // brisvane.rc

HFONT MakeFont(int pixels, const wchar_t* face, bool fixedPitch) {
  // A negative height asks for that character height in pixels; the Shift-JIS character set suits
  // the Japanese face names.
  return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     (fixedPitch ? FIXED_PITCH : VARIABLE_PITCH) | FF_MODERN, face);
}

void RegisterWindowClass(WNDPROC proc) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  // When the class is already registered, as when a second view is made, the first registration
  // stands.
  if (GetClassInfoExW(instance, kWindowClass, &existing)) return;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = proc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kProgramIconId));
  windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kProgramIconId),
                                                      IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                      GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour index plus one stands for that colour's brush, here the dialog face.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&windowClass))
    throw std::runtime_error("the window class cannot be registered");
}

std::wstring WindowText(HWND control) {
  // The buffer is one more than the length, for the terminating NUL; it is then cut to the count
  // actually copied, so a text that shrank in between leaves no NULs behind.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace

const wchar_t* Win32WindowView::ClassName() { return kWindowClass; }

Win32WindowView::Fonts Win32WindowView::MakeFonts(UINT dpi) {
  return {UniqueFont(MakeFont(Scaled(12, dpi), L"ＭＳ Ｐゴシック", false)),
          UniqueFont(MakeFont(Scaled(12, dpi), L"ＭＳ ゴシック", true)),
          UniqueFont(MakeFont(Scaled(13, dpi), L"ＭＳ Ｐゴシック", false))};
}

Win32WindowView::Win32WindowView() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TREEVIEW_CLASSES |
                                                     ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS |
                                                     ICC_BAR_CLASSES};
  // The tree, up-down, progress and bar classes must be registered before CreateControls makes
  // controls of them.
  InitCommonControlsEx(&controls);
  RegisterWindowClass(&Win32WindowView::WindowProc);

  // this is passed as the creation parameter for WindowProc. The window starts at the design size,
  // and SizeFrame corrects it once the DPI is known.
  m_window.reset(CreateWindowExW(0, kWindowClass, Utf8ToWide(kApplicationTitle).c_str(),
                                 kWindowStyle, 0, 0, kClientWidth, kClientHeight, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), this));
  if (!m_window) throw std::runtime_error("the window cannot be created");
  // The monitor's DPI (the program declares itself aware per monitor):
  // everything is laid out from the designed 96-DPI bounds.
  m_dpi = GetDpiForWindow(m_window.get());
  // GetDpiForWindow gives 0 for an invalid window; the layout then stays at the design DPI.
  if (m_dpi == 0) m_dpi = kDesignDpi;
  // The fonts come before the controls, because CreateControls takes its fonts from m_fonts.
  m_fonts = MakeFonts(m_dpi);
  SizeFrame(nullptr);
  CreateControls();
}

// The frame around the designed client area at the window's DPI; at
// `suggested` (the system's rectangle for a new DPI) or where it is.
void Win32WindowView::SizeFrame(const RECT* suggested) {
  RECT frame{0, 0, Scaled(kClientWidth, m_dpi), Scaled(kClientHeight, m_dpi)};
  // The client rectangle grows by the caption and borders for this style at this DPI; FALSE says
  // there is no menu.
  AdjustWindowRectExForDpi(&frame, kWindowStyle, FALSE, 0, m_dpi);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  if (suggested) {
    SetWindowPos(m_window.get(), nullptr, suggested->left, suggested->top, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    SetWindowPos(m_window.get(), nullptr, 0, 0, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  }
}

// The window moved to a monitor of another DPI (or its DPI changed): fonts
// and bounds again from the design, then the frame where the system suggests.
void Win32WindowView::OnDpiChanged(UINT dpi, const RECT& suggested) {
  // A repeat of the current DPI changes nothing, and 0 is no DPI to scale to.
  if (dpi == 0 || dpi == m_dpi) return;
  m_dpi = dpi;
  Fonts fonts = MakeFonts(dpi);  // the old ones go only once no control uses them
  const WindowFonts use{fonts.normal.get(), fonts.fixed.get(), fonts.tree.get()};
  for (const ControlSpec& spec : ControlTable()) {
    // Each control gets the new fonts and bounds from its spec, with its group's origin, as
    // CreateControl did.
    PlaceControl(spec, Control(spec.id), GroupOrigin(spec), use, m_dpi);
  }
  m_fonts = std::move(fonts);
  SizeFrame(&suggested);
  // Erases the whole client area so nothing drawn at the old scale remains.
  InvalidateRect(m_window.get(), nullptr, TRUE);
}

POINT Win32WindowView::GroupOrigin(const ControlSpec& spec) {
  if (spec.OnWindow()) return POINT{0, 0};
  // A control inside a group is offset by its group's designed top-left corner; a control on the
  // window is not offset.
  return POINT{Spec(spec.parent).left, Spec(spec.parent).top};
}

Win32WindowView::~Win32WindowView() = default;

void Win32WindowView::CreateControls() {
  const WindowFonts fonts{m_fonts.normal.get(), m_fonts.fixed.get(), m_fonts.tree.get()};
  for (const ControlSpec& spec : ControlTable()) {
    HWND control = CreateControl(spec, m_window.get(), GroupOrigin(spec), fonts, m_dpi);
    if (!control)
      throw std::runtime_error("a control cannot be created: " + std::string(spec.name));
    m_controls[static_cast<int>(spec.id)] = control;
    // Both kinds open or close the input method according to the spec; only a plain Edit selects
    // all on a double-click, and only a NumberEdit converts full-width digits.
    if (spec.kind == ControlKind::Edit || spec.kind == ControlKind::NumberEdit) {
      // Numeric boxes keep the system's double-click (they select nothing more).
      AddInputBehaviour(control, spec.inputMethod ? InputMethod::Hiragana : InputMethod::Closed,
                        spec.kind == ControlKind::Edit, spec.kind == ControlKind::NumberEdit);
    }
  }
  // These need their controls to exist, so they follow the loop; the tab order is set last, once
  // every control is there.
  m_tree.Attach(Control(ControlId::TreeView));
  AddInputBehaviour(m_tree.Handle(), InputMethod::Closed, false);
  m_hint.emplace(m_window.get(), Control(ControlId::img01));
  SetWindowTextW(Control(ControlId::txtDirPath), Utf8ToWide(DefaultPhotoFolder()).c_str());
  PlaceInTabOrder();
}

// The tab key walks the z-order: the focus-taking controls go on top in the
// designed order, the rest (groups, labels) stay below them.
void Win32WindowView::PlaceInTabOrder() {
  HWND previous = HWND_TOP;
  for (const ControlId id : TabOrder()) {
    // For example, with an order A, B, C: A goes to the top, B under A and C under B, while the
    // groups and labels stay beneath C.
    SetWindowPos(Control(id), previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = Control(id);
  }
}

void Win32WindowView::Show(int showCommand) {
  ShowWindow(m_window.get(), showCommand);
  UpdateWindow(m_window.get());
}

bool Win32WindowView::Enabled(ControlId id) const { return IsWindowEnabled(Control(id)) != FALSE; }

void Win32WindowView::SetEnabled(ControlId id, bool enabled) { EnableWindow(Control(id), enabled); }

std::string Win32WindowView::Text(ControlId id) const {
  HWND control = Control(id);
  if (Spec(id).kind == ControlKind::List) {
    const auto index = SendMessageW(control, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return {};
    std::wstring item(
        static_cast<std::size_t>(SendMessageW(control, CB_GETLBTEXTLEN, index, 0)) + 1, L'\0');
    const auto length =
        SendMessageW(control, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(item.data()));
    // CB_ERR leaves an empty text rather than a stale buffer.
    item.resize(length == CB_ERR ? 0 : static_cast<std::size_t>(length));
    return WideToUtf8(item);
  }
  return WideToUtf8(WindowText(control));
}

void Win32WindowView::SetText(ControlId id, const std::string& utf8) {
  const std::wstring text = Utf8ToWide(utf8);
  HWND control = Control(id);
  if (Spec(id).kind == ControlKind::List) {
    // CB_FINDSTRINGEXACT searches the whole list when started from -1; a text not in the list
    // gives CB_ERR, which as an index clears the selection.
    SendMessageW(control, CB_SETCURSEL,
                 SendMessageW(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(text.c_str())),
                 0);
    return;
  }
  SetWindowTextW(control, text.c_str());
  if (Spec(id).kind == ControlKind::StatusLabel) {
    // The label keeps its right edge; the old, longer text must go.
    InvalidateRect(control, nullptr, TRUE);
  }
}

void Win32WindowView::SetFocus(ControlId id) { ::SetFocus(Control(id)); }

bool Win32WindowView::Checked(ControlId id) const {
  return SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32WindowView::SetChecked(ControlId id, bool checked) {
  SendMessageW(Control(id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

int Win32WindowView::ListIndex(ControlId id) const {
  const auto index = SendMessageW(Control(id), CB_GETCURSEL, 0, 0);
  return index == CB_ERR ? -1 : static_cast<int>(index);
}

void Win32WindowView::SetListIndex(ControlId id, int index) {
  HWND list = Control(id);
  const auto count = SendMessageW(list, CB_GETCOUNT, 0, 0);
  // An index outside the items, say 3 in a list of 3, becomes -1 and clears the selection.
  SendMessageW(list, CB_SETCURSEL, index >= 0 && index < count ? index : -1, 0);
}

void Win32WindowView::SetListItems(ControlId id, const std::vector<std::string>& items) {
  HWND list = Control(id);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (const std::string& item : items) {
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Utf8ToWide(item).c_str()));
  }
}

void Win32WindowView::SetTreeNodes(const std::vector<TreeNodeInfo>& nodes) {
  m_tree.SetNodes(nodes);
}
bool Win32WindowView::NodeChecked(int position) const { return m_tree.Checked(position); }
void Win32WindowView::SetNodeChecked(int position, bool checked) {
  m_tree.SetChecked(position, checked);
}
void Win32WindowView::SetNodePartlyChecked(int position, bool partly) {
  m_tree.SetPartlyChecked(position, partly);
}
void Win32WindowView::ExpandNode(int position) { m_tree.Expand(position); }
void Win32WindowView::ExpandAll(bool expand) { m_tree.ExpandAll(expand); }
void Win32WindowView::SetCurrentNode(int position, bool scrollToTop) {
  m_tree.SetCurrent(position, scrollToTop);
}

int Win32WindowView::ProgressValue() const {
  return static_cast<int>(SendMessageW(Control(ControlId::prgBar), PBM_GETPOS, 0, 0));
}

int Win32WindowView::ProgressMaximum() const {
  // FALSE asks for the upper limit of the range.
  return static_cast<int>(SendMessageW(Control(ControlId::prgBar), PBM_GETRANGE, FALSE, 0));
}

void Win32WindowView::SetProgress(int value, int maximum) {
  HWND bar = Control(ControlId::prgBar);
  // The range is set first so the position is not clamped to the old range; for example, a
  // position of 150 of 200 after a range of 100.
  SendMessageW(bar, PBM_SETRANGE32, 0, maximum);
  SendMessageW(bar, PBM_SETPOS, value, 0);
}

// The status line has no colour of its own: it is always the window's text colour.
void Win32WindowView::ResetStatusColour() {
  InvalidateRect(Control(ControlId::lblStatus), nullptr, TRUE);
}

void Win32WindowView::SetHint(const std::string& utf8) { m_hint->SetText(utf8); }
void Win32WindowView::SetWindowTitle(const std::string& utf8) {
  SetWindowTextW(m_window.get(), Utf8ToWide(utf8).c_str());
}
void Win32WindowView::SetHintEnabled(bool enabled) { m_hint->SetActive(enabled); }

void Win32WindowView::SetBusyCursor(bool busy) {
  m_busy = busy;
  // The cursor changes at once; m_busy keeps the state for later.
  SetCursor(LoadCursorW(nullptr, busy ? IDC_APPSTARTING : IDC_ARROW));
}

void Win32WindowView::RepaintNow() {
  // RDW_UPDATENOW paints before returning, and RDW_ALLCHILDREN includes every control, not just
  // the window.
  RedrawWindow(m_window.get(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

std::string Win32WindowView::DefaultPhotoFolder() const { return "C:\\"; }

std::string Win32WindowView::HomeFolder() const {
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path);
  // Owns the buffer the shell returned and frees it on both success and failure; an empty string
  // means the Documents folder could not be found.
  const std::unique_ptr<wchar_t, CoTaskMemDeleter> owner(path);
  return SUCCEEDED(result) && path ? WideToUtf8(path) : std::string();
}

void Win32WindowView::Beep() { PlayQuestionSound(); }
void Win32WindowView::Alert() { FlashUntilActive(m_window.get()); }

// A program of the window subsystem has a standard error only when it was
// given one (started from a console with a redirection, say).
void Win32WindowView::Note(const std::string& line) { std::cerr << "brisvane: " << line << '\n'; }
bool Win32WindowView::OpenFile(const std::string& utf8Path) {
  return OpenInShell(m_window.get(), utf8Path);
}
// Each call starts a fresh taskbar list through TaskbarProgress::Start, so false means progress
// cannot be shown on the button.
bool Win32WindowView::TaskbarAvailable() { return m_taskbar.Start(m_window.get()); }
void Win32WindowView::SetTaskbarState(TaskbarState state) { m_taskbar.SetState(state); }
void Win32WindowView::SetTaskbarProgress(long long completed, long long total) {
  m_taskbar.SetValue(completed, total);
}

// Posts WM_QUIT carrying exitCode, so the thread's message loop stops when it retrieves that
// message.
void Win32WindowView::EndProgram(int exitCode) { PostQuitMessage(exitCode); }

// Posting rather than sending returns at once, so a thread other than the window's can call this
// without waiting on the window thread.
void Win32WindowView::WakeWindowThread() { PostMessageW(m_window.get(), WM_APP_RUN_QUEUED, 0, 0); }

}  // namespace brisvane::win32
