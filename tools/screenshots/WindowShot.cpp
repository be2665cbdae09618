// window-shot: saves a picture of the main window with a top category chosen
// and a few categories checked, for the README.
//   window-shot <data folder> <picture.png>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

#include "app/Application.h"
#include "app/CategoryTreeControl.h"
#include "app/NumberEdit.h"
#include "app/QtWindowView.h"
#include "ui/Prompter.h"
#include "ui/WindowRules.h"

namespace {

// Nothing is asked while the picture is taken; a question gets its box's
// default answer, a dialog is cancelled.
class SilentPrompter : public brisvane::Prompter {
 public:
  brisvane::PromptAnswer Message(const brisvane::MessageRequest& request) override {
    return request.defaultAnswer;
  }
  std::optional<std::string> SaveFile(const brisvane::SaveFileRequest&) override { return {}; }
  std::optional<std::string> BrowseFolder(const std::string&, const std::string&) override {
    return {};
  }
  void SayUnshown(const std::string& text) noexcept override {
    std::fprintf(stderr, "window-shot: %s\n", text.c_str());
  }
};

}  // namespace

int main(int argc, char** argv) {
  using namespace brisvane;
  if (argc != 3) {
    std::fprintf(stderr, "usage: window-shot <data folder> <picture.png>\n");
    return 2;
  }
  BrisvaneApplication app(argc, argv);
  SilentPrompter prompter;
  app.SetPrompter(&prompter);
  QtWindowView window(prompter);
  WindowRules rules(window, DataPaths::Beside(argv[1]), prompter);
  const RulesAttachment attachment(window, rules);
  window.show();
  int result = 1;
  QTimer::singleShot(200, [&] {
    window.txtWord->setText(QStringLiteral("ワンピース 花柄"));
    window.txtPriceMin->setText(QStringLiteral("1000"));
    window.txtPriceMax->setText(QStringLiteral("5000"));
    window.chkCondition1->setChecked(true);
    window.chkCondition2->setChecked(true);
    window.cmbCtgr->setCurrentIndex(1);
    window.Rules().cmbCtgrClick();
    CategoryRules& tree = window.Rules().Categories();
    tree.PropagateCheck(20, true);
    tree.PropagateCheck(24, true);
    tree.PropagateCheck(1, true);
    window.spbExpand->click();
    window.TreeView->setCurrentItem(window.TreeNode(1));
    QTimer::singleShot(200, [&] {
      result = window.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
      QCoreApplication::exit(result);
    });
  });
  return app.exec() == 0 ? result : 1;
}
