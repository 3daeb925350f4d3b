#pragma once

#include "platform/log/LogRecord.h"

namespace drovane {

// Where log records go: a file, stderr, memory. Loggers call `write` from
// any thread, possibly from several at once; each sink synchronizes itself
// and keeps the records of one thread in order. A sink never fails loudly:
// what it cannot write is dropped.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const LogRecord& record) = 0;

  // True for a sink that hashes private values itself: its records carry
  // `parts`, the message split around them.
  virtual bool hashesPrivateValues() const { return false; }
};

}  // namespace drovane
