#include <pthread.h>
#include <pthread/qos.h>

#include "platform/runtime/QueueThread.h"

namespace drovane {

void prepareQueueThread(const std::string& label, QueuePriority priority) {
  // Only the calling thread can be named here.
  ::pthread_setname_np(queueThreadName(label).c_str());
  ::pthread_set_qos_class_self_np(
      priority == QueuePriority::utility ? QOS_CLASS_UTILITY : QOS_CLASS_USER_INITIATED, 0);
}

}  // namespace drovane
