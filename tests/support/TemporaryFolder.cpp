/*
 * Gives a test its own directory on disk: the constructor creates it, the const methods add files
 * and folders beneath it, and the destructor removes the whole tree.
 */
#include "support/TemporaryFolder.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace drovane::testing {

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "drovane-test-XXXXXX").string();
  // mkdtemp overwrites the six X characters in place, so it needs the writable buffer, and pattern
  // holds the real name only after this call.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary folder");
  }
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  // Passing an error code keeps a failed removal from throwing out of the destructor, which would
  // end the process.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TemporaryFolder::writeFile(std::string_view relative,
                                                 std::string_view contents) const {
  const auto file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  // Truncation makes a second write to the same path replace the earlier contents.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  return file;
}

std::filesystem::path TemporaryFolder::writeFileOfSize(std::string_view relative,
                                                       std::size_t size) const {
  return writeFile(relative, std::string(size, 'x'));
}

std::filesystem::path TemporaryFolder::makeFolder(std::string_view relative) const {
  const auto folder = path_ / relative;
  std::filesystem::create_directories(folder);
  return folder;
}

std::filesystem::path fixturePath(std::string_view relative) {
  return std::filesystem::path(DROVANE_FIXTURES_DIR) / relative;
}

}  // namespace drovane::testing
