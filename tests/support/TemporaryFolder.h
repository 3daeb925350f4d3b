#pragma once

#include <filesystem>
#include <string_view>

namespace drovane::testing {

// A fresh folder under the system's temporary directory, removed with
// everything in it when the value goes away.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes `size` bytes (or `contents`) at `relative`, creating folders on the way.
  std::filesystem::path writeFile(std::string_view relative, std::string_view contents) const;
  std::filesystem::path writeFileOfSize(std::string_view relative, std::size_t size) const;
  std::filesystem::path makeFolder(std::string_view relative) const;

 private:
  std::filesystem::path path_;
};

// Path of a file under tests/fixtures.
std::filesystem::path fixturePath(std::string_view relative);

}  // namespace drovane::testing
