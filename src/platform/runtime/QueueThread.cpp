/*
 * Cuts a queue label to its last dotted part: "a.scan" gives "scan", "a." gives "queue".
 */
#include "platform/runtime/QueueThread.h"

namespace drovane {

std::string queueThreadName(const std::string& label) {
  const std::size_t dot = label.rfind('.');
  std::string name = dot == std::string::npos ? label : label.substr(dot + 1);
  return name.empty() ? "queue" : name;
}

}  // namespace drovane
