#pragma once

#include <memory>

#include "platform/log/LogSink.h"

namespace drovane {

// The unified system log (macOS only): one os_log object per subsystem and
// category, default and info levels as the log's own. Identifiers and
// other public values are written as public text; values marked
// "private,mask.hash" are handed to the log as private values with its hash
// mask, so the log itself hashes them and they are never in the clear.
std::shared_ptr<LogSink> makeSystemLogSink();

}  // namespace drovane
