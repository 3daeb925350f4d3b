#pragma once

#include <string>

#include "platform/log/LogLevel.h"

namespace drovane {

// One written log message, as every sink receives it. `message` is final:
// private values in it are already masked or redacted.
struct LogRecord {
  std::string subsystem;
  std::string category;
  LogLevel level = LogLevel::defaultLevel;
  std::string message;

  friend bool operator==(const LogRecord&, const LogRecord&) = default;
};

}  // namespace drovane
