#pragma once

#include <signal.h>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <thread>

namespace drovane {

// Takes a process's stop signals on one thread of its own instead of in a
// handler, so what a signal does (stop the run loop, remove a folder) may
// take locks and allocate.
//
// The constructor blocks the signals in the calling thread, and threads
// started afterwards inherit the block: make it on the main thread before
// any other thread starts. `start` begins waiting; `onSignal` runs on the
// waiting thread, once, for the first signal (one that arrived before
// `start` included). `stop`, or destroying the waiter, ends its thread
// without calling `onSignal`; the signals stay blocked.
class SignalWaiter {
 public:
  explicit SignalWaiter(std::initializer_list<int> signals);
  ~SignalWaiter();

  SignalWaiter(const SignalWaiter&) = delete;
  SignalWaiter& operator=(const SignalWaiter&) = delete;

  // Once per waiter.
  void start(std::function<void(int signal)> onSignal);
  // Returns once the waiting thread has ended: call it before what
  // `onSignal` uses goes.
  void stop();

 private:
  sigset_t signals_;
  int wakeSignal_ = 0;
  std::atomic<bool> ending_ = false;
  std::thread thread_;
};

}  // namespace drovane
