#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/log/LogSink.h"

namespace drovane {

// Keeps every record in memory, for tests and the replay tool.
class MemoryLogSink final : public LogSink {
 public:
  // `onRecord`, when given, is called for every record on the writing
  // thread, after the record is stored and outside the sink's lock (so it
  // may log again).
  explicit MemoryLogSink(std::function<void(const LogRecord&)> onRecord = {});

  void write(const LogRecord& record) override;

  // Copies, in the order records were written.
  std::vector<LogRecord> records() const;
  std::vector<std::string> messages() const;

  void clear();

 private:
  std::function<void(const LogRecord&)> onRecord_;
  mutable std::mutex mutex_;
  std::vector<LogRecord> records_;
};

}  // namespace drovane
