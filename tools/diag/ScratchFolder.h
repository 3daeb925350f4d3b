#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace drovane::diag {

// The replay's `$ROOT`: a fresh folder under the temporary directory,
// removed with everything in it when the run ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::error_code error;
    const auto base = std::filesystem::temp_directory_path(error);
    if (error) return;
    std::string pattern = (base / "drovane-replay-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    // Finder trees name files through this path; resolve links (such as a
    // temporary directory behind one) so paths and URLs agree with the disk.
    path_ = std::filesystem::canonical(pattern, error);
    if (error) path_ = pattern;
  }
  ~ScratchFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace drovane::diag
