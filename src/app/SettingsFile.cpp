// TFrmMain's settings file db/bv.ini: the user's last conditions, read once
// after the window is shown and written when it closes.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "app/CategorySelector.h"
#include "app/CategoryTree.h"
#include "app/Myedit.h"
#include "app/Unibrisvane.h"
#include "engine/Unicommon.h"
#include "platform/ProfileFile.h"

namespace brisvane {

namespace {

constexpr std::string_view kSection = "Config";

enum class Stored {
  Text,      // a box's text, trimmed
  Index,     // a list's item index (-1: nothing selected)
  Flag,      // a check mark, "1" or "0"
  Category,  // the top category's index, applied only when above 0
  TreeList,  // one "1" or "0" per tree node, in position order
  Count,     // PerCategoryCount, clamped when read
};

struct SettingKey {
  const char* name;
  Stored kind;
  int readStep;                     // LoadSettings applies the keys in this order
  QWidget* (*control)(TFrmMain&);   // the box or list; null for the kinds with rules of their own
};

template <auto Member>
QWidget* Control(TFrmMain& window) {
  return window.*Member;
}

// Every key of the file, in the order SaveSettings writes them (a new file
// lists them so).
const SettingKey kSettingKeys[] = {
    {"Brand", Stored::Text, 2, Control<&TFrmMain::txtBrand>},
    {"Word", Stored::Text, 1, Control<&TFrmMain::txtWord>},
    {"PriceMin", Stored::Text, 3, Control<&TFrmMain::txtPriceMin>},
    {"PriceMax", Stored::Text, 4, Control<&TFrmMain::txtPriceMax>},
    {"Seller", Stored::Text, 5, Control<&TFrmMain::txtSeller>},
    {"ImageDir", Stored::Text, 6, Control<&TFrmMain::txtDirPath>},
    {"Shipping", Stored::Index, 7, Control<&TFrmMain::cmbShipping>},
    {"Status", Stored::Index, 8, Control<&TFrmMain::cmbStatus>},
    {"Order", Stored::Index, 9, Control<&TFrmMain::cmbOrder>},
    {"Category", Stored::Category, 18, nullptr},
    {"Count", Stored::Count, 20, nullptr},
    {"Condition1", Stored::Flag, 10, Control<&TFrmMain::chkCondition1>},
    {"Condition2", Stored::Flag, 11, Control<&TFrmMain::chkCondition2>},
    {"Condition3", Stored::Flag, 12, Control<&TFrmMain::chkCondition3>},
    {"Condition4", Stored::Flag, 13, Control<&TFrmMain::chkCondition4>},
    {"Condition5", Stored::Flag, 14, Control<&TFrmMain::chkCondition5>},
    {"Condition6", Stored::Flag, 15, Control<&TFrmMain::chkCondition6>},
    {"CheckSeller", Stored::Flag, 16, Control<&TFrmMain::chkSeller>},
    {"CheckImage", Stored::Flag, 17, Control<&TFrmMain::chkImgSave>},
    {"TreeList", Stored::TreeList, 19, nullptr},
};

// The marks of a "TreeList" value on the tree just filled for "Category".
void ApplyTreeList(TFrmMain& window, const std::string& marks) {
  CategorySelector& tree = window.Categories();
  int first = 0;
  if (!marks.empty()) {
    bool someUnset = false;
    for (int i = 0; i < tree.NodeCount(); ++i) {
      if (static_cast<std::size_t>(i) < marks.size() && marks[static_cast<std::size_t>(i)] == '1') {
        tree.SetNodeChecked(i, true);
      } else {
        someUnset = true;
      }
    }
    if (someUnset) {
      // A marked child under an unmarked parent must be visible.
      for (int i = 0; i < tree.NodeCount(); ++i) {
        QTreeWidgetItem* node = tree.Node(i);
        if (!tree.IsNodeChecked(node) || !node->parent() || tree.IsNodeChecked(node->parent())) {
          continue;
        }
        for (QTreeWidgetItem* up = node->parent(); up; up = up->parent()) up->setExpanded(true);
      }
      for (int i = 0; i < tree.NodeCount(); ++i) {
        if (tree.IsNodeChecked(i)) {
          first = i;
          break;
        }
      }
    } else {
      window.chkItem->setChecked(true);  // its handler marks every node
    }
  }
  if (tree.NodeCount() > 0) window.TreeView->setCurrentItem(tree.Node(first));
}

}  // namespace

void TFrmMain::LoadSettings() {
  const ProfileFile file(m_paths.SettingsFile());
  std::error_code ec;
  if (!std::filesystem::exists(file.Path(), ec)) {
    txtCount->setText(QString::number(CountCeiling));
    return;
  }

  std::vector<const SettingKey*> order;
  for (const SettingKey& key : kSettingKeys) order.push_back(&key);
  std::sort(order.begin(), order.end(),
            [](const SettingKey* a, const SettingKey* b) { return a->readStep < b->readStep; });

  bool categoryChosen = false;
  for (const SettingKey* key : order) {
    switch (key->kind) {
      case Stored::Text:
        static_cast<QLineEdit*>(key->control(*this))
            ->setText(QString::fromStdString(file.Read(kSection, key->name)));
        break;
      case Stored::Index:
        // As stored: an index outside the list leaves it without a selection.
        static_cast<QComboBox*>(key->control(*this))
            ->setCurrentIndex(file.ReadInt(kSection, key->name, 0));
        break;
      case Stored::Flag: {
        auto* box = static_cast<QCheckBox*>(key->control(*this));
        box->setChecked(file.ReadInt(kSection, key->name, 0) != 0);  // a change runs its handler
        if (box == chkImgSave && chkImgSave->isChecked()) {
          txtDirPath->setEnabled(true);
          btnDirPath->setEnabled(true);
        }
        break;
      }
      case Stored::Category: {
        const int position = file.ReadInt(kSection, key->name, 0);
        if (position > 0) {
          cmbCtgr->setCurrentIndex(position);
          m_categories->FillCategoryTree();
          categoryChosen = true;
        }
        break;
      }
      case Stored::TreeList:
        // The positions refer to the tree of the stored top category only.
        if (categoryChosen) ApplyTreeList(*this, file.Read(kSection, key->name));
        break;
      case Stored::Count: {
        const int n = std::clamp(file.ReadInt(kSection, key->name, CountCeiling), 1, CountCeiling);
        txtCount->setText(QString::number(n));
        PerCategoryCount = n;
        break;
      }
    }
  }
}

void TFrmMain::SaveSettings() {
  std::error_code ec;
  if (!std::filesystem::is_directory(m_paths.DbFolder(), ec)) return;
  const ProfileFile file(m_paths.SettingsFile());
  for (const SettingKey& key : kSettingKeys) {
    std::string value;
    switch (key.kind) {
      case Stored::Text:
        value = TrimCopy(static_cast<QLineEdit*>(key.control(*this))->text().toStdString());
        break;
      case Stored::Index:
        value = std::to_string(static_cast<QComboBox*>(key.control(*this))->currentIndex());
        break;
      case Stored::Flag:
        value = static_cast<QCheckBox*>(key.control(*this))->isChecked() ? "1" : "0";
        break;
      case Stored::Category:
        value = std::to_string(cmbCtgr->currentIndex());
        break;
      case Stored::TreeList:
        for (int i = 0; i < m_categories->NodeCount(); ++i) {
          value += m_categories->IsNodeChecked(i) ? '1' : '0';
        }
        break;
      case Stored::Count:
        value = std::to_string(PerCategoryCount);
        break;
    }
    // The keys after one that cannot be written stay as they were.
    if (!file.Write(kSection, key.name, value)) {
      throw std::runtime_error("Cannot write to " + file.Path().string());
    }
  }
}

}  // namespace brisvane
