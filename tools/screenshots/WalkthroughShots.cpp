// walkthrough-shots: the README's walk-through pictures, taken against the
// demo's simulator (HTTPS, the committed catalog, 120 generated listings):
// the conditions set, a run in progress, the completion question.
//   walkthrough-shots <folder holding db/bv_data.db> <picture folder>
// Needs a real display (run it under xvfb-run); message boxes are real.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "MarketSim.h"
#include "ReferenceRoutes.h"
#include "SelfSignedCert.h"
#include "app/Application.h"
#include "app/CategoryTreeControl.h"
#include "app/NumberEdit.h"
#include "app/QtPrompter.h"
#include "app/QtWindowView.h"
#include "platform/ProfileFile.h"
#include "ui/WindowRules.h"

namespace {

using namespace brisvane;

bool Shoot(const QWidget& window, const QString& file) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = window.frameGeometry();
  const bool saved =
      screen && screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(file);
  std::fprintf(stderr, "%s %s\n", saved ? "saved" : "could not save", qPrintable(file));
  return saved;
}

// The save dialog is answered; the completion question is a real box,
// photographed and then answered No; anything else is only logged.
class ShotPrompter : public QtPrompter {
 public:
  ShotPrompter(std::string outputFile, std::function<void()> onQuestion)
      : m_outputFile(std::move(outputFile)), m_onQuestion(std::move(onQuestion)) {}

  std::optional<std::string> SaveFile(const SaveFileRequest&) override { return m_outputFile; }
  PromptAnswer Message(const MessageRequest& request) override {
    if (request.caption != "処理確認") {
      std::fprintf(stderr, "message: %s\n", request.text.c_str());
      return request.defaultAnswer;
    }
    QTimer::singleShot(800, [this] {
      m_onQuestion();
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        box->button(QMessageBox::No)->click();
      }
    });
    return QtPrompter::Message(request);
  }

 private:
  std::string m_outputFile;
  std::function<void()> m_onQuestion;
};

// Marks the tree node `name` under the second-level category `parent`.
void Mark(CategoryRules& tree, const char* parent, const char* name) {
  const auto& nodes = tree.Snapshot();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const TreeNodeInfo& n = nodes[i];
    if (n.parent >= 0 && n.caption == std::string(" ") + name &&
        nodes[static_cast<std::size_t>(n.parent)].caption == std::string(" ") + parent) {
      tree.PropagateCheck(static_cast<int>(i), true);
      return;
    }
  }
  std::fprintf(stderr, "no node %s > %s\n", parent, name);
}

int Walkthrough(int argc, char** argv) {
  BrisvaneApplication app(argc, argv);
  const QDir pictures(QString::fromLocal8Bit(argv[2]));
  QTemporaryDir work;
  if (!work.isValid()) return 1;
  const std::filesystem::path workDir = work.path().toStdString();

  // The demo's simulator.
  sim::MarketSimOptions options;
  options.catalogDir = MARKET_SIM_CATALOG_DIR;
  options.generatedItems = 120;
  options.generatedShopProducts = 40;  // a quarter Shops products, as on the site
  const sim::TlsFiles tls = sim::MakeSelfSignedCert(workDir);
  options.certFile = tls.certFile;
  options.keyFile = tls.keyFile;
  sim::MarketSim market(options);
  sim::AddReferenceRoutes(market, {MARKET_SIM_SEED_DIR, true});
  market.Start();

  const DataPaths paths = DataPaths::Beside(workDir / "data");
  std::filesystem::create_directories(paths.DbFolder());
  std::filesystem::copy_file(std::filesystem::path(argv[1]) / "db" / "bv_data.db",
                             paths.DatabaseFile());
  const ProfileFile service(paths.ServiceFile());
  for (const char* key : {"ApiBase", "ItemPageBase", "CategoryPageBase"}) {
    service.Write("Service", key, market.BaseUrl());
  }
  service.Write("Service", "CaFile", tls.certFile.string());

  int result = 1;
  std::unique_ptr<QtWindowView> window;
  ShotPrompter prompter((workDir / "demo.csv").string(), [&] {
    result = Shoot(*window, pictures.filePath("run-3-finished.png")) ? 0 : 1;
  });
  app.SetPrompter(&prompter);
  window = std::make_unique<QtWindowView>(prompter);
  auto rules = std::make_unique<WindowRules>(*window, paths, prompter);
  std::optional<RulesAttachment<QtWindowView>> attachment(std::in_place, *window, *rules);
  prompter.SetParent(window.get());
  window->show();

  QTimer::singleShot(500, [&] {
    QtWindowView& w = *window;
    w.txtPriceMin->setText(QStringLiteral("500"));
    w.txtPriceMax->setText(QStringLiteral("20000"));
    w.cmbOrder->setCurrentIndex(3);
    w.txtCount->setText(QStringLiteral("5"));
    w.Rules().txtCountExit();
    w.cmbCtgr->setCurrentIndex(1);  // レディース
    w.Rules().cmbCtgrClick();
    CategoryRules& tree = w.Rules().Categories();
    Mark(tree, "トップス", "Tシャツ/カットソー(半袖/袖なし)");
    Mark(tree, "トップス", "ニット/セーター");
    Mark(tree, "バッグ", "ショルダーバッグ");
    Mark(tree, "靴", "スニーカー");
    w.spbExpand->click();
    w.TreeView->setCurrentItem(w.TreeNode(0));
    QTimer::singleShot(300, [&] {
      if (!Shoot(*window, pictures.filePath("run-1-conditions.png"))) QCoreApplication::exit(1);
      window->btnAction->click();
    });
  });

  // Mid-run: the third of four categories, its third item.
  bool runningShot = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (runningShot || !window->lblStatus->text().contains(QStringLiteral("スニーカー : 3/")))
      return;
    runningShot = true;
    if (!Shoot(*window, pictures.filePath("run-2-running.png"))) QCoreApplication::exit(1);
  });
  poll.start(100);

  // Done once the run has ended and the question was photographed.
  QTimer done;
  QObject::connect(&done, &QTimer::timeout, [&] {
    if (window->btnAction->isEnabled() && !window->Rules().WorkerRunning() && result == 0) {
      QCoreApplication::exit(runningShot ? 0 : 1);
    }
  });
  done.start(500);
  QTimer::singleShot(180000,
                     [] { QCoreApplication::exit(3); });  // the demo should never take this long
  const int code = app.exec();
  // The rules go before the view, and both before the simulator.
  attachment.reset();
  rules.reset();
  window.reset();
  market.Stop();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: walkthrough-shots <folder holding db/bv_data.db> <picture folder>\n");
    return 2;
  }
  try {
    return Walkthrough(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "walkthrough-shots: %s\n", e.what());
    return 1;
  }
}
