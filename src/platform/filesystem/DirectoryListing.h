#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Clock.h"

namespace drovane {

enum class HiddenEntries { include, skip };

// The names of the entries of the directory at `path`, in the order the file
// system lists them, without "." and ".."; with `HiddenEntries::skip`, also
// without names that begin with ".". Absent when the path is no directory
// (a symbolic link is never followed), the listing fails, it holds more than
// `limit` names, or `deadline` (uptime) passes before the listing is done.
// Any thread; only reads.
std::optional<std::vector<std::string>> listDirectory(const std::string& path, HiddenEntries hidden,
                                                      std::size_t limit, const Clock& clock,
                                                      double deadline);

}  // namespace drovane
