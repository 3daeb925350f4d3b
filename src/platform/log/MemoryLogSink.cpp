/*
 * Stores copies of records under a mutex and hands out copies, so callers can read them while
 * other threads keep logging.
 */
#include "platform/log/MemoryLogSink.h"

#include <utility>

namespace drovane {

MemoryLogSink::MemoryLogSink(std::function<void(const LogRecord&)> onRecord)
    : onRecord_(std::move(onRecord)) {}

void MemoryLogSink::write(const LogRecord& record) {
  {
    std::lock_guard lock(mutex_);
    records_.push_back(record);
  }
  // Gets the caller's record, not the stored one, which another thread's clear() or push_back
  // could invalidate once the lock is released.
  if (onRecord_) onRecord_(record);
}

std::vector<LogRecord> MemoryLogSink::records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

std::vector<std::string> MemoryLogSink::messages() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> messages;
  messages.reserve(records_.size());
  for (const LogRecord& record : records_) messages.push_back(record.message);
  return messages;
}

void MemoryLogSink::clear() {
  std::lock_guard lock(mutex_);
  records_.clear();
}

}  // namespace drovane
