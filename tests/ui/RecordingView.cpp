/*
 * Fills in the recording view's methods. The constructor seeds each control from the control
 * table, the list and tree setters keep indexes and per-node flags within range, SetFocus runs the
 * count box's exit hook, and desktop requests are appended to the log for tests to read.
 */
#include "RecordingView.h"

namespace brisvane::test {

// A list gets the table's items and selects the first, or -1 when it has none; other controls take
// their caption as text. The photo folder box is set after the loop, so its table caption is
// overwritten.
RecordingView::RecordingView() {
  for (const ControlSpec& spec : ControlTable()) {
    Control& control = (*this)[spec.id];
    control.enabled = spec.enabled;
    if (spec.kind == ControlKind::List) {
      for (std::string_view item : ListItems(spec)) control.items.emplace_back(item);
      control.index = control.items.empty() ? -1 : 0;
    } else {
      control.text = spec.caption;
    }
  }
  (*this)[ControlId::txtDirPath].text = kPhotoFolder;
}

std::string RecordingView::Text(ControlId id) const {
  const Control& control = (*this)[id];
  if (Spec(id).kind != ControlKind::List) return control.text;
  // A list's text is its selected item; with no selection or an index past the end it is empty.
  if (control.index < 0 || control.index >= static_cast<int>(control.items.size())) return {};
  return control.items[static_cast<std::size_t>(control.index)];
}

void RecordingView::SetFocus(ControlId id) {
  // The hook runs before the focus moves and only when leaving the count box for another control,
  // so focusing the count box again does not confirm it.
  if (focus == ControlId::txtCount && id != ControlId::txtCount && onCountExit) onCountExit();
  focus = id;
}

void RecordingView::SetListIndex(ControlId id, int index) {
  Control& list = (*this)[id];
  // An index outside the items, for example 5 in a list of three, clears the selection to -1.
  list.index = index >= 0 && index < static_cast<int>(list.items.size()) ? index : -1;
}

void RecordingView::SetListItems(ControlId id, const std::vector<std::string>& items) {
  Control& list = (*this)[id];
  list.items = items;
  list.index = items.empty() ? -1 : 0;
}

// A new tree starts with every node clear, not partly checked, collapsed and with no current node,
// and each flag vector is sized to the new tree.
void RecordingView::SetTreeNodes(const std::vector<TreeNodeInfo>& tree) {
  nodes = tree;
  marks.assign(tree.size(), false);
  partlyShown.assign(tree.size(), false);
  expanded.assign(tree.size(), false);
  currentNode = -1;
}

bool RecordingView::NodeChecked(int position) const {
  return position >= 0 && position < static_cast<int>(marks.size()) &&
         marks[static_cast<std::size_t>(position)];
}

void RecordingView::SetNodeChecked(int position, bool checked) {
  if (position >= 0 && position < static_cast<int>(marks.size())) {
    marks[static_cast<std::size_t>(position)] = checked;
    // Setting the mark also clears the partly flag, so a node is never shown both checked and
    // partly checked.
    partlyShown[static_cast<std::size_t>(position)] = false;
  }
}

void RecordingView::SetNodePartlyChecked(int position, bool partly) {
  if (position >= 0 && position < static_cast<int>(partlyShown.size())) {
    partlyShown[static_cast<std::size_t>(position)] = partly;
  }
}

void RecordingView::ExpandNode(int position) {
  if (position >= 0 && position < static_cast<int>(expanded.size())) {
    expanded[static_cast<std::size_t>(position)] = true;
  }
}

void RecordingView::ExpandAll(bool expand) { expanded.assign(nodes.size(), expand); }

void RecordingView::SetProgress(int value, int maximum) {
  progressMaximum = maximum;
  progress = value;
}

void RecordingView::SetHint(const std::string& utf8) {
  hint = utf8;
  hintEnabled = true;
}

// The path is logged whatever the answer, and the answer comes from the opens field a test sets.
bool RecordingView::OpenFile(const std::string& path) {
  log.push_back("open " + path);
  return opens;
}

void RecordingView::SetTaskbarState(TaskbarState state) {
  log.push_back("taskbar " + std::to_string(static_cast<int>(state)));
}

void RecordingView::SetTaskbarProgress(long long completed, long long total) {
  log.push_back("progress " + std::to_string(completed) + "/" + std::to_string(total));
}

}  // namespace brisvane::test
