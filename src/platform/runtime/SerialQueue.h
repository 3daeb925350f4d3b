#pragma once

#include <functional>
#include <string>

namespace drovane {

using Work = std::function<void()>;

// How urgently a background queue's work should run, in the platform's terms:
// scans are user-initiated (the user waits for them); disk probes are utility
// work that must not compete with scans.
enum class QueuePriority { userInitiated, utility };

// A serial background queue: work items run one after the other, in the order
// they were posted, never on the main thread and never two at once. Work that
// needs the main thread's state posts its result with `Runtime::postToMain`.
//
// Queues are made by, owned by and live as long as their `Runtime`.
class SerialQueue {
 public:
  virtual ~SerialQueue() = default;

  // The name given at creation (reverse-DNS style, for diagnostics).
  virtual const std::string& label() const = 0;

  // Appends `work` to the queue; callable from any thread. Work still queued
  // when the runtime is destroyed is dropped without running.
  virtual void post(Work work) = 0;
};

}  // namespace drovane
