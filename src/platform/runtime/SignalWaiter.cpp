#include "platform/runtime/SignalWaiter.h"

#include <pthread.h>

namespace drovane {

SignalWaiter::SignalWaiter(std::initializer_list<int> signals) {
  sigemptyset(&signals_);
  for (const int signal : signals) sigaddset(&signals_, signal);
  if (signals.size() > 0) wakeSignal_ = *signals.begin();
  pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
}

SignalWaiter::~SignalWaiter() { stop(); }

void SignalWaiter::stop() {
  if (!thread_.joinable()) return;
  ending_ = true;
  // Blocked in the waiting thread, the signal stays pending for it alone and
  // ends its wait.
  pthread_kill(thread_.native_handle(), wakeSignal_);
  thread_.join();
}

void SignalWaiter::start(std::function<void(int signal)> onSignal) {
  if (thread_.joinable() || wakeSignal_ == 0) return;
  thread_ = std::thread([this, onSignal = std::move(onSignal)] {
    int received = 0;
    while (sigwait(&signals_, &received) != 0) {
    }
    if (!ending_ && onSignal) onSignal(received);
  });
}

}  // namespace drovane
