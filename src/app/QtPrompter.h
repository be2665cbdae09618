#pragma once
// The Prompter on real Qt dialogs.
#include <QPointer>
#include <QWidget>

#include "ui/Prompter.h"

namespace brisvane {

class QtPrompter : public Prompter {
 public:
  // Dialogs are centred over the parent once it is set.
  void SetParent(QWidget* parent) { m_parent = parent; }

  PromptAnswer Message(const MessageRequest& request) override;
  std::optional<std::string> SaveFile(const SaveFileRequest& request) override;
  std::optional<std::string> BrowseFolder(const std::string& title,
                                          const std::string& startFolder) override;
  void SayUnshown(const std::string& text) noexcept override;

 private:
  QPointer<QWidget> m_parent;
};

}  // namespace brisvane
