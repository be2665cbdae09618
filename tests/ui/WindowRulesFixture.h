#pragma once
// The window rules without a toolkit: a recording view, a scripted prompter,
// a real reference database and settings file in a temporary data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RecordingView.h"
#include "platform/PathText.h"
#include "platform/ProfileFile.h"
#include "support/RecordingPacer.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"
#include "support/ScriptedPrompter.h"
#include "ui/WindowRules.h"

namespace brisvane::test {

// Positions in "レディース" (top category 1).
enum : int { kTops, kTShirt, kKnit, kTopsOther, kJackets, kCoat, kJacketsOther, kNodeCount };

// A question box: its text and caption, Yes and No, the question icon.
inline void ExpectQuestion(const MessageRequest& asked, const std::string& text,
                           const std::string& caption) {
  EXPECT_EQ(asked.text, text);
  EXPECT_EQ(asked.caption, caption);
  EXPECT_EQ(asked.icon, PromptIcon::Question);
  EXPECT_EQ(asked.buttons, PromptButtons::YesNo);
}

class WindowRulesTest : public testing::Test {
 protected:
  using enum ControlId;

  void SetUp() override {
    std::filesystem::create_directories(Paths().DbFolder());
    WriteTestDatabase(Paths().DatabaseFile());
    ServiceConfig nowhere;  // nothing reaches the marketplace
    nowhere.apiBase = "http://127.0.0.1:9";
    nowhere.allowPlainHttp = true;
    WriteServiceFile(Paths().ServiceFile(), nowhere);
  }

  DataPaths Paths() const { return DataPaths::Beside(m_dir.Path()); }

  // Creates the rules on a fresh view and runs the after-show step.
  WindowRules& Open() {
    m_rules.reset();
    m_view = std::make_unique<RecordingView>();
    m_rules = std::make_unique<WindowRules>(*m_view, Paths(), m_prompter);
    m_view->onCountExit = [this] { m_rules->txtCountExit(); };
    m_rules->AfterShow();
    return *m_rules;
  }

  // What a user's click on a check box does: the mark, then its handler.
  void Click(ControlId box) {
    m_view->SetChecked(box, !m_view->Checked(box));
    switch (box) {
      case chkConditionAll:
        m_rules->chkConditionAllClick();
        break;
      case chkSeller:
        m_rules->chkSellerClick();
        break;
      case chkImgSave:
        m_rules->chkImgSaveClick();
        break;
      case chkItem:
        m_rules->chkItemClick();
        break;
      default:
        m_rules->chkConditionClick();
        break;
    }
  }

  void PickTopCategory(int position) {
    m_view->SetListIndex(cmbCtgr, position);
    m_rules->cmbCtgrClick();
  }

  void ToggleNode(int position) {
    m_view->SetNodeChecked(position, !m_view->NodeChecked(position));
    m_rules->TreeNodeToggled(position);
  }

  std::string Marks() const {
    std::string marks;
    for (bool mark : m_view->marks) marks += mark ? '1' : '0';
    return marks;
  }

  RecordingView& View() { return *m_view; }

  // Runs what workers queued for the window thread until `done`; waits for
  // their wake-ups in between.
  void RunQueuedUntil(const std::function<bool()>& done) {
    while (!done()) {
      const int seen = View().wakes.load();
      m_rules->RunQueuedCalls();
      if (done()) return;
      View().WaitForWakeAfter(seen);
    }
  }

  // Starts a run into `file` (the service file points nowhere: the run ends
  // by itself as site unreachable).
  void StartRun(const std::string& file) {
    m_rules->SetPacer(m_pacer);
    m_prompter.AnswerSaveFile(file);
    m_rules->btnActionClick();
  }

  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (const auto& asked : m_prompter.AskedSoFar()) {
      captions.push_back(asked.kind == ScriptedPrompter::Kind::SaveFile ? "save"
                                                                        : asked.message.caption);
    }
    return captions;
  }

  TempDir m_dir;
  ScriptedPrompter m_prompter;
  RecordingPacer m_pacer;
  std::unique_ptr<RecordingView> m_view;
  std::unique_ptr<WindowRules> m_rules;
};

}  // namespace brisvane::test
