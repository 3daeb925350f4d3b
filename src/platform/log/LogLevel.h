#pragma once

#include <string_view>

namespace drovane {

// The unified log's levels that Drovane writes: `defaultLevel` for what is
// always worth keeping, `info` for detail.
enum class LogLevel { defaultLevel, info };

// "default" or "info", as log lines and event streams name the level.
constexpr std::string_view logLevelName(LogLevel level) {
  return level == LogLevel::info ? "info" : "default";
}

}  // namespace drovane
