#pragma once

#include <memory>

#include "platform/runtime/Runtime.h"

namespace drovane {

// The system's runtime (macOS only): the main queue is the main dispatch
// queue, timers are NSTimers in the run loop's common modes (so they also
// fire while a menu is tracked or a window is resized), serial queues are
// serial dispatch queues with the queue's quality of service, and uptime is
// the continuous clock, which keeps counting while the Mac sleeps. The
// application's run loop (NSApplication) runs it; there is no run() here.
std::unique_ptr<Runtime> makeSystemRuntime();

}  // namespace drovane
