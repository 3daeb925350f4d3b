#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/log/LogFormat.h"
#include "platform/log/LogLevel.h"
#include "platform/log/LogMasker.h"
#include "platform/log/LogSink.h"

namespace drovane {

// A logger for one subsystem and category, writing to the sinks chosen by
// whoever made it; its users never learn where lines go.
//
//   log.write(LogLevel::info, "release id=%{public}s destination=%{private,mask.hash}s",
//             transferID, url);
//
// The format is checked against the arguments at compile time (see
// LogFormat.h). A copy shares the sinks and masker. Immutable once made, so
// usable from any thread at once; records of one thread reach each sink in
// the order they were written.
// The most private values one message hands a self-hashing sink; the system
// log's writer has a fixed format for each count up to this.
inline constexpr std::size_t kMaxSystemHashedValues = 4;

class Logger {
 public:
  // Writes nowhere.
  Logger() = default;

  Logger(std::string subsystem, std::string category, std::vector<std::shared_ptr<LogSink>> sinks,
         std::shared_ptr<const LogMasker> masker = LogMasker::forThisProcess());

  // The same subsystem, sinks and masker under another category.
  Logger withCategory(std::string category) const;

  const std::string& subsystem() const { return subsystem_; }
  const std::string& category() const { return category_; }

  template <LogArgument... Args>
  void write(LogLevel level, LogFormat<std::type_identity_t<Args>...> format,
             const Args&... arguments) const {
    if (sinks_.empty()) return;
    const std::array<LogValue, sizeof...(Args)> values{toLogValue(arguments)...};
    emit(level, format.text(), values);
  }

  template <LogArgument... Args>
  void info(LogFormat<std::type_identity_t<Args>...> format, const Args&... arguments) const {
    write<Args...>(LogLevel::info, format, arguments...);
  }

 private:
  void emit(LogLevel level, std::string_view format, std::span<const LogValue> values) const;

  std::string subsystem_;
  std::string category_;
  std::vector<std::shared_ptr<LogSink>> sinks_;
  std::shared_ptr<const LogMasker> masker_;
};

}  // namespace drovane
