#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace drovane {

struct RegularFileRead {
  enum class Status { read, missing, refused };
  Status status = Status::missing;
  std::string bytes;  // when `read`
  std::string error;  // why, when `refused`
};

// Reads a whole regular file of at most `maxBytes`, for files whose path
// comes from outside (an environment variable, a folder of resources). The
// open never blocks (a FIFO or a device at the path cannot hang the caller)
// and anything but a regular file, or a file larger than the bound, is
// refused with the reason; so is a file that grows past it while read.
RegularFileRead readRegularFile(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace drovane
