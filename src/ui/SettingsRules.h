#pragma once
// The settings file db/bv.ini: the user's last conditions, read once after
// the window is shown and written when it closes. Besides the controls it
// keeps values without a control: the folder and the file type the save
// dialog opens with, and the known-item streak of a newest-first search.
#include <string>

#include "platform/DataPaths.h"
#include "run/SearchConditions.h"

namespace brisvane {

class CategoryRules;
class FilterRules;
class WindowView;

class SettingsRules {
 public:
  SettingsRules(WindowView& view, const DataPaths& paths, CategoryRules& categories,
                FilterRules& filters)
      : m_view(view), m_paths(paths), m_categories(categories), m_filters(filters) {}

  void LoadSettings();
  // Why the settings file, there when LoadSettings ran, could not be read (a
  // folder, a device, too large, no permission), for the user; empty when it
  // was read or missing. Such a file is not replaced when the window closes.
  const std::string& UnreadableText() const { return m_unreadable; }
  // Throws when a key cannot be written (the keys after it stay as they were).
  void SaveSettings();

  // Of the last file chosen for a run; the save dialog opens there.
  const std::string& SaveFolder() const { return m_saveFolder; }
  void SetSaveFolder(std::string folder) { m_saveFolder = std::move(folder); }
  // The save dialog's type of the last file chosen for a run (0: CSV).
  int SaveType() const { return m_saveType; }
  void SetSaveType(int type) { m_saveType = type; }
  // KnownStreak: see SearchConditions::knownStreak.
  int KnownStreak() const { return m_knownStreak; }

 private:
  void ApplyTreeList(const std::string& marks);

  WindowView& m_view;
  const DataPaths& m_paths;
  CategoryRules& m_categories;
  FilterRules& m_filters;  // the count and the check boxes' handlers
  std::string m_unreadable;
  std::string m_saveFolder;
  int m_saveType = 0;
  int m_knownStreak = kDefaultKnownStreak;
};

}  // namespace brisvane
