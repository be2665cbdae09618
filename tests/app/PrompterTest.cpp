// The real Prompter under the offscreen platform: each box and the save dialog
// carry their caption alone, the toolkit's own texts are Japanese, and the save
// dialog leaves the question about replacing a file to the program.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <functional>

#include "WindowFixture.h"
#include "app/QtPrompter.h"

namespace brisvane::test {
namespace {

// Calls act once with each dialog that becomes the active modal widget while
// it lives; every other modal widget is recorded and closed.
class ModalWatcher {
 public:
  explicit ModalWatcher(std::function<void(QWidget*)> act) : m_act(std::move(act)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start(10);
  }
  int Seen() const { return m_seen; }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == m_current) return;
    m_current = modal;
    ++m_seen;
    m_act(modal);
  }

  std::function<void(QWidget*)> m_act;
  QTimer m_timer;
  QWidget* m_current = nullptr;
  int m_seen = 0;
};

void Dismiss(QWidget* widget) {
  if (auto* dialog = qobject_cast<QDialog*>(widget)) dialog->reject();
}

TEST(QtPrompterTest, CaptionsAreShownAlone) {
  // The window system appends a set display name to every caption; none is set.
  const QString name = QCoreApplication::applicationName();
  QCoreApplication::setApplicationName("probe");
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "probe");
  QCoreApplication::setApplicationName(name);

  QtPrompter prompter;
  for (const char* caption : {"Error", "終了確認", "中断確認", "処理確認", "変更確認", "検索終了",
                              "設定エラー", "Brisvane"}) {
    SCOPED_TRACE(caption);
    QString shown;
    ModalWatcher watcher([&](QWidget* box) {
      shown = box->windowTitle();
      Dismiss(box);
    });
    prompter.Ask("text", caption);
    EXPECT_EQ(shown, QString::fromUtf8(caption));
  }

  QString shown;
  ModalWatcher watcher([&](QWidget* dialog) {
    shown = dialog->windowTitle();
    Dismiss(dialog);
  });
  EXPECT_FALSE(prompter.SaveFile({"取得情報の保存先を指定してください", "CSVファイル (*.csv)|*.csv",
                                  "list.csv", QDir::homePath().toStdString()}));
  EXPECT_EQ(shown, "取得情報の保存先を指定してください");
}

TEST(QtPrompterTest, StandardButtonsSpeakJapanese) {
  QtPrompter prompter;
  QStringList texts;
  ModalWatcher watcher([&](QWidget* widget) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    ASSERT_NE(box, nullptr);
    texts << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(prompter.Ask("text", "変更確認"), PromptAnswer::No);
  EXPECT_EQ(texts, QStringList({"はい(&Y)", "いいえ(&N)"}));
}

TEST(QtPrompterTest, SaveDialogOpensInTheFolderAndAsksNothingItself) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::ofstream((dir.path() + "/list.csv").toStdString()) << "old";

  QtPrompter prompter;
  QString openedIn;
  QString acceptText;
  int dialogs = 0;
  ModalWatcher watcher([&](QWidget* widget) {
    ++dialogs;
    auto* dialog = qobject_cast<QFileDialog*>(widget);
    if (!dialog || dialogs > 1) {
      Dismiss(widget);  // a question of the dialog's own: must not come
      return;
    }
    openedIn = dialog->directory().absolutePath();
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
      acceptText = buttons->button(QDialogButtonBox::Save)
                       ? buttons->button(QDialogButtonBox::Save)->text()
                       : QString();
    }
    dialog->selectFile("list.csv");
    static_cast<QDialog*>(dialog)->accept();  // as the Save button does
  });
  const auto chosen =
      prompter.SaveFile({"取得情報の保存先を指定してください", "CSVファイル (*.csv)|*.csv", "x.csv",
                         dir.path().toStdString()});
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(openedIn, QDir(dir.path()).absolutePath());
  ASSERT_TRUE(chosen);
  EXPECT_EQ(*chosen, QDir(dir.path()).absoluteFilePath("list.csv").toStdString());
  EXPECT_EQ(acceptText, "保存(&S)");
}

// The workbook type chosen for a name typed without its extension: the name
// handed on ends with it, which is how the window learns the type.
TEST(QtPrompterTest, SaveDialogHandsOnTheChosenType) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string filter = "CSVファイル (*.csv)|*.csv|Excel ブック (*.xlsx)|*.xlsx";
  for (const char* type : {"CSVファイル (*.csv)", "Excel ブック (*.xlsx)"}) {
    SCOPED_TRACE(type);
    QtPrompter prompter;
    QStringList offered;
    ModalWatcher watcher([&](QWidget* widget) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      if (!dialog) return Dismiss(widget);
      offered = dialog->nameFilters();
      dialog->selectNameFilter(QString::fromUtf8(type));
      // Typed as a user types it: selectFile() leaves a focused name box alone.
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setText("book");
      static_cast<QDialog*>(dialog)->accept();
    });
    const auto chosen = prompter.SaveFile({"保存先", filter, "x.csv", dir.path().toStdString()});
    EXPECT_EQ(offered, QStringList({"CSVファイル (*.csv)", "Excel ブック (*.xlsx)"}));
    ASSERT_TRUE(chosen);
    const bool workbook = std::string(type).starts_with("Excel");
    EXPECT_EQ(*chosen,
              QDir(dir.path()).absoluteFilePath(workbook ? "book.xlsx" : "book").toStdString());
  }
}

// The proposed name kept and the type switched (the other way too, from a
// dialog that opened with the workbook type): the extension is replaced,
// never added to the other one.
TEST(QtPrompterTest, SwitchingTheTypeReplacesTheProposedExtension) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string filter = "CSVファイル (*.csv)|*.csv|Excel ブック (*.xlsx)|*.xlsx";
  const struct {
    const char* proposed;
    std::size_t startType;
    const char* switchTo;
    const char* chosen;
  } cases[] = {
      {"一覧_レディース.csv", 0, "Excel ブック (*.xlsx)", "一覧_レディース.xlsx"},
      {"一覧_レディース.xlsx", 1, "CSVファイル (*.csv)", "一覧_レディース.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    QtPrompter prompter;
    QString startedWith;
    ModalWatcher watcher([&](QWidget* widget) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      if (!dialog) return Dismiss(widget);
      startedWith = dialog->selectedNameFilter();
      dialog->selectNameFilter(QString::fromUtf8(c.switchTo));
      static_cast<QDialog*>(dialog)->accept();
    });
    const auto chosen =
        prompter.SaveFile({"保存先", filter, c.proposed, dir.path().toStdString(), c.startType});
    EXPECT_EQ(startedWith.toStdString(),
              c.startType == 0 ? "CSVファイル (*.csv)" : "Excel ブック (*.xlsx)");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen,
              QDir(dir.path()).absoluteFilePath(QString::fromUtf8(c.chosen)).toStdString());
  }
}

}  // namespace
}  // namespace brisvane::test
