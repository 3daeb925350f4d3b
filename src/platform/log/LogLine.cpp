/*
 * Turns a log record and a wall-clock time into one line of text. formatLogLine puts the timestamp
 * first, then passes subsystem, category and message through the same escaping, so the newline it
 * appends last is the only one in the result.
 */
#include "platform/log/LogLine.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace drovane {

namespace {

std::string timestamp(double wallTime) {
  // The finite check catches NaN, which both comparisons would let through. The upper bound keeps
  // the year at four digits; anything refused prints as the epoch.
  if (!std::isfinite(wallTime) || wallTime < 0 || wallTime > 253402300799.0) wallTime = 0;
  // Rounding the whole value first lets a carry reach the seconds: 1.9996 becomes 2000 ms, so 2 s
  // and 000 ms.
  const long long totalMilliseconds = std::llround(wallTime * 1000.0);
  const auto seconds = static_cast<std::time_t>(totalMilliseconds / 1000);
  const auto milliseconds = static_cast<int>(totalMilliseconds % 1000);
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, milliseconds);
  return text;
}

void appendEscaped(std::string& line, const std::string& message) {
  for (const char character : message) {
    const auto byte = static_cast<unsigned char>(character);
    switch (character) {
      case '\n':
        line += "\\n";
        break;
      case '\r':
        line += "\\r";
        break;
      case '\t':
        line += "\\t";
        break;
      case '\\':
        line += "\\\\";
        break;
      default:
        // The unsigned byte keeps values from 0x80 up out of this branch, so UTF-8 text passes
        // through unchanged.
        if (byte < 0x20 || byte == 0x7f) {
          char escaped[5];
          std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
          line += escaped;
        } else {
          line += character;
        }
    }
  }
}

}  // namespace

std::string formatLogLine(const LogRecord& record, double wallTime) {
  std::string line = timestamp(wallTime);
  line += ' ';
  appendEscaped(line, record.subsystem);
  line += '[';
  appendEscaped(line, record.category);
  line += "] ";
  line += logLevelName(record.level);
  line += ": ";
  appendEscaped(line, record.message);
  line += '\n';
  return line;
}

}  // namespace drovane
