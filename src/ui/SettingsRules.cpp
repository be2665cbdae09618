#include "ui/SettingsRules.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "text/TextRoutines.h"
#include "platform/PathText.h"
#include "platform/ProfileFile.h"
#include "ui/CategoryRules.h"
#include "ui/FilterRules.h"
#include "ui/WindowView.h"

namespace brisvane {

namespace {

using enum ControlId;

constexpr std::string_view kSection = "Config";

enum class Stored {
  Text,      // a box's text, trimmed
  Index,     // a list's item index (-1: nothing selected)
  Flag,      // a check mark, "1" or "0"
  Category,  // the top category's index, applied only when above 0
  TreeList,  // one "1" or "0" per tree node, in position order
  // The same by category code, which a rebuild of the tables keeps; a file
  // without them (or with them empty) is read by position.
  CategoryCode,  // the top category's code
  TreeCodes,     // the checked nodes' codes, comma-separated
  Count,         // the confirmed count, clamped when read
  Folder,        // the folder of the last file chosen for a run (no control)
  FileType,      // the save dialog's type of that file, 0 or 1 (no control)
  Streak,        // known items in a row that end a newest-first search (no control)
};

struct SettingKey {
  const char* name;
  Stored kind;
  int readStep;       // LoadSettings applies the keys in this order
  ControlId control;  // the box or list of Text, Index and Flag
};

// Every key of the file, in the order SaveSettings writes them (a new file
// lists them so).
constexpr SettingKey kSettingKeys[] = {
    {"Brand", Stored::Text, 2, txtBrand},
    {"Word", Stored::Text, 1, txtWord},
    {"PriceMin", Stored::Text, 3, txtPriceMin},
    {"PriceMax", Stored::Text, 4, txtPriceMax},
    {"Seller", Stored::Text, 5, txtSeller},
    {"ImageDir", Stored::Text, 6, txtDirPath},
    {"Shipping", Stored::Index, 7, cmbShipping},
    {"Status", Stored::Index, 8, cmbStatus},
    {"Order", Stored::Index, 9, cmbOrder},
    {"Category", Stored::Category, 18, cmbCtgr},
    {"CategoryCode", Stored::CategoryCode, 18, cmbCtgr},
    {"Count", Stored::Count, 20, txtCount},
    {"Condition1", Stored::Flag, 10, chkCondition1},
    {"Condition2", Stored::Flag, 11, chkCondition2},
    {"Condition3", Stored::Flag, 12, chkCondition3},
    {"Condition4", Stored::Flag, 13, chkCondition4},
    {"Condition5", Stored::Flag, 14, chkCondition5},
    {"Condition6", Stored::Flag, 15, chkCondition6},
    {"CheckSeller", Stored::Flag, 16, chkSeller},
    {"CheckImage", Stored::Flag, 17, chkImgSave},
    {"TreeList", Stored::TreeList, 19, TreeView},
    {"TreeCodes", Stored::TreeCodes, 19, TreeView},
    {"SaveFolder", Stored::Folder, 21, lblStatus},
    {"KnownStreak", Stored::Streak, 22, lblStatus},
    {"SaveType", Stored::FileType, 23, lblStatus},
};

}  // namespace

// The marks of a "TreeList" value on the tree just filled for "Category".
void SettingsRules::ApplyTreeList(const std::string& marks) {
  CategoryRules& tree = m_categories;
  int first = 0;
  bool shown = false;  // the first checked node is at the tree's top
  if (!marks.empty()) {
    bool someUnset = false;
    for (int i = 0; i < tree.NodeCount(); ++i) {
      if (static_cast<std::size_t>(i) < marks.size() && marks[static_cast<std::size_t>(i)] == '1') {
        tree.SetNodeChecked(i, true);
      } else {
        someUnset = true;
      }
    }
    tree.ShowPartlyChecked();
    if (someUnset) {
      // A marked child under an unmarked parent must be visible.
      for (int i = 0; i < tree.NodeCount(); ++i) {
        const int parent = tree.ParentOf(i);
        if (!tree.IsNodeChecked(i) || parent < 0 || tree.IsNodeChecked(parent)) continue;
        for (int up = parent; up >= 0; up = tree.ParentOf(up)) m_view.ExpandNode(up);
      }
      for (int i = 0; i < tree.NodeCount(); ++i) {
        if (tree.IsNodeChecked(i)) {
          first = i;
          shown = true;
          break;
        }
      }
    } else {
      m_filters.SetCheckRunningHandler(chkItem, true);  // its handler marks every node
    }
  }
  if (tree.NodeCount() > 0) m_view.SetCurrentNode(first, shown);
}

void SettingsRules::LoadSettings() {
  const ProfileFile file(m_paths.SettingsFile());
  if (const auto problem = file.Problem()) {
    m_unreadable = "設定ファイルを読めません（" + InputProblemText(*problem) + "）。\n" +
                   PathToUtf8(file.Path()) +
                   "\n前回の条件は読み込まず、閉じるときにもこのファイルは書き換えません。";
  }
  std::error_code ec;
  if (!std::filesystem::exists(file.Path(), ec)) {
    m_view.SetText(txtCount, std::to_string(CountCeiling));
    return;
  }

  std::vector<const SettingKey*> order;
  for (const SettingKey& key : kSettingKeys) order.push_back(&key);
  std::sort(order.begin(), order.end(),
            [](const SettingKey* a, const SettingKey* b) { return a->readStep < b->readStep; });

  bool categoryChosen = false;
  const std::string topCode = TrimCopy(file.Read(kSection, "CategoryCode"));
  const std::string treeCodes = TrimCopy(file.Read(kSection, "TreeCodes"));
  for (const SettingKey* key : order) {
    switch (key->kind) {
      case Stored::CategoryCode:
      case Stored::TreeCodes:
        break;  // read with Category and TreeList
      case Stored::Text:
        m_view.SetText(key->control, file.Read(kSection, key->name));
        break;
      case Stored::Index:
        // As stored: an index outside the list leaves it without a selection.
        m_view.SetListIndex(key->control, file.ReadInt(kSection, key->name, 0));
        break;
      case Stored::Flag:
        m_filters.SetCheckRunningHandler(key->control, file.ReadInt(kSection, key->name, 0) != 0);
        if (key->control == chkImgSave && m_view.Checked(chkImgSave)) {
          m_view.SetEnabled(txtDirPath, true);
          m_view.SetEnabled(btnDirPath, true);
        }
        break;
      case Stored::Category: {
        int position = file.ReadInt(kSection, key->name, 0);
        // The code wins: after a rebuild the position may name another
        // category, or none (the choice is then dropped).
        if (!topCode.empty()) position = m_categories.TopCategoryPosition(topCode).value_or(0);
        if (position > 0) {
          m_view.SetListIndex(cmbCtgr, position);
          m_categories.FillCategoryTree();
          categoryChosen = true;
        }
        break;
      }
      case Stored::TreeList:
        // The positions refer to the tree of the stored top category only.
        if (!categoryChosen) break;
        if (!treeCodes.empty()) {
          std::vector<std::string> codes;
          SplitByText(treeCodes, ",", codes);
          for (auto& code : codes) code = TrimCopy(code);
          ApplyTreeList(m_categories.MarksOfCodes(codes));
        } else {
          ApplyTreeList(file.Read(kSection, key->name));
        }
        break;
      case Stored::Count: {
        const int n = std::clamp(file.ReadInt(kSection, key->name, CountCeiling), 1, CountCeiling);
        m_filters.SetPerCategoryCount(n);
        break;
      }
      case Stored::Folder:
        // The dialog itself copes with a folder that has gone since.
        m_saveFolder = TrimCopy(file.Read(kSection, key->name));
        break;
      case Stored::Streak:
        m_knownStreak = std::max(0, file.ReadInt(kSection, key->name, kDefaultKnownStreak));
        break;
      case Stored::FileType:
        m_saveType = file.ReadInt(kSection, key->name, 0) == 1 ? 1 : 0;
        break;
    }
  }
}

void SettingsRules::SaveSettings() {
  std::error_code ec;
  if (!std::filesystem::is_directory(m_paths.DbFolder(), ec)) return;
  const ProfileFile file(m_paths.SettingsFile());
  // Told when the window opened: the file that could not be read stays as it is.
  if (!m_unreadable.empty()) return;
  for (const SettingKey& key : kSettingKeys) {
    std::string value;
    switch (key.kind) {
      case Stored::Text:
        value = TrimCopy(m_view.Text(key.control));
        break;
      case Stored::Index:
      case Stored::Category:
        value = std::to_string(m_view.ListIndex(key.control));
        break;
      case Stored::Flag:
        value = m_view.Checked(key.control) ? "1" : "0";
        break;
      case Stored::TreeList:
        for (int i = 0; i < m_categories.NodeCount(); ++i) {
          value += m_categories.IsNodeChecked(i) ? '1' : '0';
        }
        break;
      case Stored::CategoryCode:
        value = m_categories.TopCategoryCode();
        break;
      case Stored::TreeCodes:
        for (const auto& code : m_categories.CheckedCodes()) {
          if (!value.empty()) value += ',';
          value += code;
        }
        // Too long for a line of the file: the positions stand alone.
        if (value.size() > ProfileFile::kMaxValueBytes) value.clear();
        break;
      case Stored::Count:
        value = std::to_string(m_filters.PerCategoryCount());
        break;
      case Stored::Folder:
        value = m_saveFolder;
        break;
      case Stored::Streak:
        value = std::to_string(m_knownStreak);
        break;
      case Stored::FileType:
        value = std::to_string(m_saveType);
        break;
    }
    // The keys after one that cannot be written stay as they were.
    if (!file.Write(kSection, key.name, value)) {
      throw std::runtime_error("設定ファイルに書き込めませんでした。\n" + PathToUtf8(file.Path()));
    }
  }
}

}  // namespace brisvane
