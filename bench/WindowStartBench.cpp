// Time from starting the window program to its window being mapped on the X
// server. Needs a display (run it under xvfb-run); each iteration starts a
// fresh process with the default reference database and ends it again.
//   bench_window_start [benchmark flags]                the Qt window
//   bench_window_start [benchmark flags] -- PROGRAM ARGS...   another program
//     (bench/window_start_wine.sh: brisvane.exe under Wine)
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The program and its arguments; the Qt window of this build by default.
std::vector<std::string> g_command;

struct XcbDisconnect {
  void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, XcbDisconnect>;

// Waits for the next top-level window of a main window's size to be mapped
// (Wine maps small helper windows of its own first).
bool WaitForMap(xcb_connection_t* connection) {
  constexpr int kMainWindowSide = 200;
  while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
    xcb_window_t window = XCB_NONE;
    if ((event->response_type & ~0x80) == XCB_MAP_NOTIFY) {
      window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
    }
    std::free(event);
    if (window == XCB_NONE) continue;
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr),
        &std::free);
    if (geometry && geometry->width >= kMainWindowSide && geometry->height >= kMainWindowSide)
      return true;
  }
  return false;
}

void BM_StartToWindowMapped(benchmark::State& state) {
  Connection connection(xcb_connect(nullptr, nullptr));
  if (!connection || xcb_connection_has_error(connection.get())) {
    state.SkipWithError("no X display (run under xvfb-run)");
    return;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection.get(), screen->root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection.get());

  // A runtime folder of our own, so a running copy elsewhere does not stop it.
  const auto runtime = std::filesystem::temp_directory_path() / "brisvane-bench-runtime";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  const std::string runtimeVar = "XDG_RUNTIME_DIR=" + runtime.string();
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) {
    if (std::string(*e).rfind("XDG_RUNTIME_DIR=", 0) != 0) env.push_back(*e);
  }
  env.push_back(const_cast<char*>(runtimeVar.c_str()));
  env.push_back(nullptr);
  std::vector<char*> argv;
  argv.reserve(g_command.size() + 1);
  for (std::string& arg : g_command) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::string& program = g_command.front();

  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), env.data()) != 0) {
      state.SkipWithError("cannot start the program");
      return;
    }
    const bool mapped = WaitForMap(connection.get());
    const auto elapsed = std::chrono::steady_clock::now() - start;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!mapped) {
      state.SkipWithError("the window never showed");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
  }
}
BENCHMARK(BM_StartToWindowMapped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  int benchmarkArgs = argc;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--") {
      benchmarkArgs = i;
      g_command.assign(argv + i + 1, argv + argc);
      break;
    }
  }
  if (g_command.empty()) {
    const std::string program = BRISVANE_EXE;
    g_command = {program, "--data-dir", std::filesystem::path(program).parent_path().string()};
  }
  benchmark::Initialize(&benchmarkArgs, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
