#pragma once

#include <string>

#include "platform/runtime/SerialQueue.h"

namespace drovane {

// Names the calling worker thread after its queue's label (the part after
// the last dot: "scan", "destination"; the platform may shorten it) and gives
// it the queue's priority. Called once, first thing, on each queue's worker
// thread. Implemented once per platform.
void prepareQueueThread(const std::string& label, QueuePriority priority);

// The label's last component, or "queue" when it has none.
std::string queueThreadName(const std::string& label);

}  // namespace drovane
