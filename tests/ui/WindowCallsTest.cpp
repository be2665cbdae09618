// The queue of calls for the window thread: workers wait for their calls,
// calls run in order on the window thread, and a call may serve the queue
// again from inside (as a message box's loop does).
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "RecordingView.h"
#include "ui/WindowCalls.h"

namespace brisvane::test {
namespace {

// Serves the queue on this thread until `done` says so.
template <typename Done>
void Serve(WindowCalls& calls, Done done) {
  while (!done()) {
    try {
      calls.RunQueued();
    } catch (const std::runtime_error&) {
      // a call's own failure; the queue goes on
    }
    std::this_thread::yield();
  }
}

TEST(WindowCallsTest, WorkerCallsRunOnTheWindowThreadInOrder) {
  RecordingView view;
  WindowCalls calls(view);
  const auto windowThread = std::this_thread::get_id();
  std::vector<int> seen[2];  // touched on the window thread only
  bool elsewhere = false;
  std::atomic<int> finished{0};
  std::vector<std::thread> workers;
  workers.reserve(2);
  for (int w = 0; w < 2; ++w) {
    workers.emplace_back([&, w] {
      for (int i = 0; i < 200; ++i) {
        calls.RunAndWait([&, w, i] {
          elsewhere = elsewhere || std::this_thread::get_id() != windowThread;
          seen[w].push_back(i);
        });
      }
      // A failing call still lets its worker go on.
      calls.RunAndWait([] { throw std::runtime_error("call failed"); });
      ++finished;
    });
  }
  Serve(calls, [&] { return finished.load() == 2; });
  for (std::thread& worker : workers) worker.join();

  EXPECT_FALSE(elsewhere);
  for (const auto& values : seen) {
    ASSERT_EQ(values.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(values[static_cast<std::size_t>(i)], i);
  }
  EXPECT_EQ(calls.Waiting(), 0);
  EXPECT_GE(view.wakes.load(), 402);  // every call asked for the window thread
}

TEST(WindowCallsTest, ACallMayServeTheQueueFromInside) {
  RecordingView view;
  WindowCalls calls(view);
  std::string order;
  calls.Post([&] {
    order += "a(";
    calls.Post([&] { order += "b"; });
    calls.RunQueued();  // a message box's loop
    order += ")";
  });
  calls.Post([&] { order += "c"; });
  calls.RunAndWait([&] { order += "now "; });  // the window thread itself: at once
  calls.RunQueued();
  EXPECT_EQ(order, "now a(cb)");
  EXPECT_EQ(view.wakes.load(), 3);
}

}  // namespace
}  // namespace brisvane::test
