#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/runtime/SignalWaiter.h"

namespace drovane {
namespace {

// Ends the child process after a generous wait, so a waiter that never
// answers fails the test instead of hanging it.
[[noreturn]] void waitForTheSignal() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  _exit(2);
}

// Death tests run first, in a child forked before any other test starts a
// thread: the signals are the whole process's.
TEST(SignalWaiterDeathTest, TakesAProcessSignalOnItsOwnThreadEvenOneSentBeforeItStarted) {
  EXPECT_EXIT(
      {
        SignalWaiter waiter({SIGUSR1, SIGUSR2});
        ::kill(::getpid(), SIGUSR2);
        const auto main = std::this_thread::get_id();
        waiter.start([main](int signal) {
          _exit(signal == SIGUSR2 && std::this_thread::get_id() != main ? 7 : 1);
        });
        waitForTheSignal();
      },
      ::testing::ExitedWithCode(7), "");
}

TEST(SignalWaiterDeathTest, EndsItsThreadWithoutCallingBackWhenDestroyed) {
  EXPECT_EXIT(
      {
        std::atomic<bool> called = false;
        {
          SignalWaiter waiter({SIGUSR1});
          waiter.start([&called](int) { called = true; });
        }
        _exit(called ? 1 : 7);
      },
      ::testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace drovane
