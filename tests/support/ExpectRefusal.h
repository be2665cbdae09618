#pragma once
// What every start refusal asks of the user: the save dialog and the replace
// question first when the refusal comes after them, then the one error box.
#include <gtest/gtest.h>

#include <string>

#include "ui/ScriptedPrompter.h"

namespace brisvane::test {

inline void ExpectRefusalShown(const ScriptedPrompter& prompter, const std::string& message,
                               bool afterSaveDialog) {
  const auto& asked = prompter.AskedSoFar();
  ASSERT_EQ(asked.size(), afterSaveDialog ? 3u : 1u) << asked.back().message.text;
  if (afterSaveDialog) {
    EXPECT_EQ(asked[0].kind, ScriptedPrompter::Kind::SaveFile);
    EXPECT_EQ(asked[1].message.caption, asked[0].saveFile.title);
  }
  const MessageRequest& shown = asked.back().message;
  EXPECT_EQ(asked.back().kind, ScriptedPrompter::Kind::Message);
  EXPECT_EQ(shown.text, message);
  EXPECT_EQ(shown.caption, "Error");
  EXPECT_EQ(shown.icon, PromptIcon::Information);
  EXPECT_EQ(shown.buttons, PromptButtons::Ok);
  EXPECT_TRUE(shown.topMost);
}

}  // namespace brisvane::test
