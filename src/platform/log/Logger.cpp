/*
 * Formats a message once and hands it to each sink in list order. Sinks that hash private values
 * themselves get a second record that also carries the split parts.
 */
#include "platform/log/Logger.h"

#include <utility>

namespace drovane {

Logger::Logger(std::string subsystem, std::string category,
               std::vector<std::shared_ptr<LogSink>> sinks, std::shared_ptr<const LogMasker> masker)
    : subsystem_(std::move(subsystem)),
      category_(std::move(category)),
      sinks_(std::move(sinks)),
      masker_(masker ? std::move(masker) : LogMasker::forThisProcess()) {
  // emit dereferences each sink unchecked, so null entries must go here.
  std::erase(sinks_, nullptr);
}

Logger Logger::withCategory(std::string category) const {
  Logger copy = *this;
  copy.category_ = std::move(category);
  return copy;
}

void Logger::emit(LogLevel level, std::string_view format, std::span<const LogValue> values) const {
  const LogRecord record{subsystem_, category_, level, formatLogMessage(format, values, *masker_)};
  std::optional<LogRecord> split;
  for (const auto& sink : sinks_) {
    if (!sink->hashesPrivateValues()) {
      sink->write(record);
      continue;
    }
    // Built at the first sink that needs it and reused for later ones, so other loggers skip the
    // cost.
    if (!split) {
      split = record;
      split->parts = splitLogMessage(format, values, *masker_, kMaxSystemHashedValues);
    }
    sink->write(*split);
  }
}

}  // namespace drovane
