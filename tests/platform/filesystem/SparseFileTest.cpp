/*
 * Checks that writeSparseFile() gives a file exactly the asked size, replacing what was there, and
 * that it reports an error for a symbolic link or a missing folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/filesystem/SparseFile.h"
#include "support/TemporaryFolder.h"

namespace drovane {
namespace {

TEST(SparseFile, HasExactlyTheSizeAndReplacesAFileThere) {
  testing::TemporaryFolder folder;
  const auto file = folder.path() / "Holiday.mov";
  std::ofstream(file) << "an older, longer content";
  // 5,000,000,000 does not fit in 32 bits. The sizes then fall to 3 and 0, so a file that kept its
  // earlier length would fail.
  for (const std::uintmax_t size :
       {std::uintmax_t{5'000'000'000}, std::uintmax_t{3}, std::uintmax_t{0}}) {
    // The result is an error code, so false means success.
    EXPECT_FALSE(writeSparseFile(file, size)) << size;
    EXPECT_EQ(std::filesystem::file_size(file), size);
  }
}

TEST(SparseFile, RefusesALinkAndAMissingFolder) {
  testing::TemporaryFolder folder;
  const auto target = folder.path() / "target";
  std::ofstream(target) << "kept";
  std::filesystem::create_symlink(target, folder.path() / "link");
  EXPECT_TRUE(writeSparseFile(folder.path() / "link", 10));
  EXPECT_EQ(std::filesystem::file_size(target), 4u) << "the link's target is untouched";
  EXPECT_EQ(writeSparseFile(folder.path() / "missing" / "file", 10),
            std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace drovane
