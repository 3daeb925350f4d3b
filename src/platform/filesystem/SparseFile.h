#pragma once

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace drovane {

// Makes `path` a file of exactly `size` bytes, all of them holes (nothing is
// written: whoever reads it checks sizes, not contents), replacing a file
// that was there. A link at `path` is refused, never followed. The parent
// folder must exist. The system's error, or none.
std::error_code writeSparseFile(const std::filesystem::path& path, std::uintmax_t size);

}  // namespace drovane
