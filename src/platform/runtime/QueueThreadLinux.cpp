#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

#include "platform/runtime/QueueThread.h"

namespace drovane {

void prepareQueueThread(const std::string& label, QueuePriority priority) {
  // Thread names are limited to 15 characters here.
  ::pthread_setname_np(::pthread_self(), queueThreadName(label).substr(0, 15).c_str());
  // Utility work yields to everything else; user-initiated work keeps the
  // process's priority (raising it would need privileges). The nice value is
  // per thread on Linux.
  if (priority == QueuePriority::utility) {
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    const int current = ::getpriority(PRIO_PROCESS, thread);
    ::setpriority(PRIO_PROCESS, thread, std::min(current + 10, 19));
  }
}

}  // namespace drovane
