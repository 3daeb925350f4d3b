#pragma once

#include <optional>
#include <string>

#include "platform/log/LogFormat.h"
#include "platform/log/LogLevel.h"

namespace drovane {

// One written log message, as every sink receives it. `message` is final:
// private values in it are already masked or redacted.
struct LogRecord {
  std::string subsystem;
  std::string category;
  LogLevel level = LogLevel::defaultLevel;
  std::string message;
  // Only for a sink that hashes private values itself (the unified log):
  // the message split around them (see splitLogMessage). Absent for every
  // other sink.
  std::optional<LogMessageParts> parts = std::nullopt;

  friend bool operator==(const LogRecord&, const LogRecord&) = default;
};

}  // namespace drovane
