/*
 * Stamps each record with the current time and writes it as one line; a null stream drops it.
 */
#include "platform/log/StderrLogSink.h"

#include <chrono>
#include <string>

#include "platform/log/LogLine.h"

namespace drovane {

StderrLogSink::StderrLogSink(std::FILE* stream) : stream_(stream) {}

void StderrLogSink::write(const LogRecord& record) {
  if (stream_ == nullptr) return;
  const double now =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  const std::string line = formatLogLine(record, now);
  // Held over write and flush, so lines from several threads don't mix within this sink.
  std::lock_guard lock(mutex_);
  std::fwrite(line.data(), 1, line.size(), stream_);
  std::fflush(stream_);
}

}  // namespace drovane
