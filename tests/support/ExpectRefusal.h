#pragma once
// What every start refusal asks of the user: the save dialog first when the
// refusal comes after it (nothing asked about the file), then the one error box.
#include <gtest/gtest.h>

#include <string>

#include "net/FileMessages.h"
#include "support/ScriptedPrompter.h"

namespace brisvane::test {

// The in-use refusal of an output file: the program's text, the file, and
// what to do.
inline std::string InUseMessage(const std::string& file) {
  return std::string(messages::kOutputInUse) + "\n" + file + "\n" + messages::kCloseHoldingProgram;
}

inline void ExpectRefusalShown(const ScriptedPrompter& prompter, const std::string& message,
                               bool afterSaveDialog) {
  const auto& asked = prompter.AskedSoFar();
  ASSERT_EQ(asked.size(), afterSaveDialog ? 2u : 1u) << asked.back().message.text;
  if (afterSaveDialog) {
    EXPECT_EQ(asked[0].kind, ScriptedPrompter::Kind::SaveFile);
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
