#pragma once

#include <string>

#include "platform/log/LogRecord.h"

namespace drovane {

// One record as a line of text for files and terminals:
//
//   2024-05-01T12:00:00.123Z com.drovane.Drovane[Finish] info: release id=...
//
// `wallTime` is seconds since the Unix epoch, written in UTC. Control
// characters and backslashes in the message are escaped (\n, \r, \t, \\,
// \xNN), so a value can never start a line of its own; the line ends in
// exactly one newline.
std::string formatLogLine(const LogRecord& record, double wallTime);

}  // namespace drovane
