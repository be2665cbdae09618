// The window tests run real widgets on Qt's offscreen platform, under the
// program's own application object (its exception box included).
#include <gtest/gtest.h>

#include "app/Application.h"
#include "support/ScriptedPrompter.h"
#include "WindowFixture.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  brisvane::BrisvaneApplication app(argc, argv);
  brisvane::ScriptedPrompter appPrompter;
  app.SetPrompter(&appPrompter);
  brisvane::test::SetApplicationPrompter(&appPrompter);
  return RUN_ALL_TESTS();
}
