/*
 * Checks that a ScratchFolder makes its own new folder below a given base and removes it with its
 * contents, whether the object is destroyed or a signal ends the process. Each test works under a
 * TemporaryFolder of its own, so whatever is left in there can be examined afterwards.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "platform/filesystem/ScratchFolder.h"
#include "support/TemporaryFolder.h"

namespace drovane {
namespace {

TEST(ScratchFolder, IsFreshAndGoesWithEverythingInItWhenDropped) {
  testing::TemporaryFolder base;
  // The optional lets the first folder be destroyed halfway through the test while the second,
  // made from the same prefix, stays alive.
  std::optional<ScratchFolder> first(std::in_place, "drovane-test", base.path());
  ScratchFolder second("drovane-test", base.path());
  ASSERT_FALSE(first->path().empty());
  EXPECT_NE(first->path(), second.path());
  // The folder's path has its links resolved, so the base must be resolved as well before the two
  // can be compared.
  EXPECT_EQ(first->path().parent_path(), std::filesystem::canonical(base.path()));
  EXPECT_TRUE(first->path().filename().string().starts_with("drovane-test-"));
  std::filesystem::create_directories(first->path() / "D/E");

  // The path is copied because the object that holds it is gone after reset().
  const std::filesystem::path gone = first->path();
  first.reset();
  EXPECT_FALSE(std::filesystem::exists(gone));
  EXPECT_TRUE(std::filesystem::is_directory(second.path()));
}

TEST(ScratchFolder, IsEmptyWhenItCannotBeMade) {
  testing::TemporaryFolder base;
  const ScratchFolder folder("drovane-test", base.path() / "missing");
  EXPECT_TRUE(folder.path().empty());
}

// Death tests run first, in a child forked before any other test starts a
// thread: the child makes the folders and is interrupted.
TEST(ScratchFolderDeathTest, AnInterruptionRemovesEveryLiveFolderAndEndsTheProcess) {
  testing::TemporaryFolder base;
  for (const int interruption : {SIGINT, SIGTERM, SIGHUP}) {
    // The base is made in the parent, which outlives the child and can look inside it. The endless
    // pause keeps the child from leaving the block, where the destructors would remove the folders
    // and hide what the signal handling does.
    EXPECT_EXIT(
        {
          ScratchFolder first("drovane-test", base.path());
          ScratchFolder second("drovane-test", base.path());
          std::filesystem::create_directories(second.path() / "D/E");
          ::kill(::getpid(), interruption);
          for (;;) ::pause();
        },
        ::testing::KilledBySignal(interruption), "");
    EXPECT_TRUE(std::filesystem::is_empty(base.path())) << interruption;
  }
}

}  // namespace
}  // namespace drovane
