#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drovane {

// A byte count written as a file-style byte-count formatter writes it in a
// locale: decimal units (1000 bytes make a kilobyte), the unit chosen by
// size, byte counts spelled with the locale's word ("1 byte", "2 bytes") and
// larger units abbreviated ("1 kB", "1 Mo"). The locale identifier is an
// lproj folder's name without its extension ("de", "pt_BR", "zh-Hans"); the
// old English-name folders ("English", "French", ...) are understood too.
// Absent when the locale has no data of its own (an unknown or made-up
// identifier, or "Base"), so callers never mistake the root locale's
// abbreviations for that language's. Thread-safe.
std::optional<std::string> formatByteCount(std::int64_t count, std::string_view localeIdentifier);

}  // namespace drovane
