/*
 * Runs readRegularFile with one size bound over a table of paths: files at and over the bound, a
 * missing one, a folder, a FIFO and a device. Each case compares the status and looks for a
 * fragment of the error text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/foundation/RegularFile.h"
#include "support/TemporaryFolder.h"

namespace drovane {
namespace {

TEST(RegularFile, OnlyARegularFileWithinTheBoundIsRead) {
  testing::TemporaryFolder folder;
  folder.writeFile("small", "12345");
  folder.writeFile("large", "123456");
  folder.makeFolder("folder");
  // An ordinary blocking open of a FIFO for reading waits for a writer. None comes here, so a read
  // that opened it that way would hang the test.
  ASSERT_EQ(::mkfifo((folder.path() / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::filesystem::path file;
    RegularFileRead::Status status;
    const char* error;  // part of it
  };
  const Case cases[] = {
      {"a file at the bound", folder.path() / "small", RegularFileRead::Status::read, ""},
      {"missing", folder.path() / "none", RegularFileRead::Status::missing, ""},
      {"over the bound", folder.path() / "large", RegularFileRead::Status::refused,
       "larger than 5"},
      {"a folder", folder.path() / "folder", RegularFileRead::Status::refused, "not a regular"},
      {"a FIFO nobody writes", folder.path() / "fifo", RegularFileRead::Status::refused,
       "not a regular"},
      {"an endless device", "/dev/zero", RegularFileRead::Status::refused, "not a regular"},
  };
  for (const Case& c : cases) {
    // The bound is inclusive: the 5 bytes of "12345" are read, the 6 of "123456" are refused.
    const RegularFileRead read = readRegularFile(c.file, 5);
    EXPECT_EQ(read.status, c.status) << c.name;
    EXPECT_NE(read.error.find(c.error), std::string::npos) << c.name << ": " << read.error;
    if (c.status == RegularFileRead::Status::read) {
      EXPECT_EQ(read.bytes, "12345");
    }
  }
}

}  // namespace
}  // namespace drovane
