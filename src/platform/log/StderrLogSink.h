#pragma once

#include <cstdio>
#include <mutex>

#include "platform/log/LogSink.h"

namespace drovane {

// Writes each record as one line (see LogLine.h) to the standard error
// stream, or to another open stream (tests). The stream is not owned.
class StderrLogSink final : public LogSink {
 public:
  explicit StderrLogSink(std::FILE* stream = stderr);

  void write(const LogRecord& record) override;

 private:
  std::FILE* stream_;
  std::mutex mutex_;
};

}  // namespace drovane
