# The test sources both editions build, named once here by folder (names
# within tests/<folder>/). Each folder's CMakeLists.txt builds its own with
# the ones that need this machine (the simulator in the same process, the
# window toolkit); tests/windows gathers these into one program per kind,
# run under Wine.
set(brisvane_test_basics_sources ScriptedPrompter.cpp TempDir.cpp TestDatabase.cpp)  # support/

set(brisvane_platform_portable_tests
  BodySinkTest.cpp
  ExchangeEndTest.cpp
  ProfileFileTest.cpp
  SingleInstanceLockTest.cpp
  TextCodecTest.cpp)
set(brisvane_net_portable_tests
  DpopProofTest.cpp
  RequestOutcomeTest.cpp)
set(brisvane_run_portable_tests
  RunFilesTest.cpp
  SearchBodyTest.cpp
  StartChecksTest.cpp)
set(brisvane_text_portable_tests
  TextRoutinesTest.cpp
  Utf8Test.cpp)
set(brisvane_refdata_portable_tests
  BrandParseTest.cpp
  CategoryScanTest.cpp)
set(brisvane_refdata_portable_db_tests
  ReferenceDatabaseTest.cpp)
# The window rules, headless against the recording view.
set(brisvane_ui_portable_tests
  CategoryRulesTest.cpp
  DataDirArgumentTest.cpp
  FilterRulesTest.cpp
  RecordingView.cpp
  RunControlRulesTest.cpp
  SettingsRulesTest.cpp
  WindowCallsTest.cpp
  WindowRulesTest.cpp)
