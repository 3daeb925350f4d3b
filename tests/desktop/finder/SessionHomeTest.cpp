#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "desktop/finder/CopyJob.h"
#include "desktop/finder/SessionHome.h"
#include "support/TemporaryFolder.h"

namespace drovane::desktop {
namespace {

namespace fs = std::filesystem;
using drovane::testing::TemporaryFolder;

// Waits for the copy's real thread to end, for at most a bound that only a
// broken copy reaches.
bool ends(const CopyJob& job) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (job.phase() == CopyPhase::copying) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class SessionHomeTest : public ::testing::Test {
 protected:
  SessionHomeTest() : home(folder.path() / "home") {}
  void SetUp() override {
    folder.writeFile("home/Documents/a.txt", "a");
    folder.writeFile("outside/secret.txt", "s");
    fs::create_symlink(folder.path() / "outside", folder.path() / "home/Escape");
    home = SessionHome(folder.path() / "home");
  }
  TemporaryFolder folder;
  SessionHome home;
};

TEST_F(SessionHomeTest, PathsThatLeaveTheHomeAreRefused) {
  std::string error;
  const std::vector<std::string> refused = {
      "../outside",        "Documents/../../outside",
      "Escape/secret.txt", (folder.path() / "outside").string(),
      "/etc/passwd",       ""};
  for (const std::string& path : refused) {
    EXPECT_FALSE(home.resolve(path, error)) << path;
    EXPECT_FALSE(home.resolveFolder(path, error)) << path;
  }
  // A link into the outside world is refused as a folder to copy into.
  EXPECT_FALSE(home.resolveFolder("Escape", error));
}

TEST_F(SessionHomeTest, PathsInsideAreAcceptedRelativeOrAbsoluteAndLinksAreNotFollowed) {
  std::string error;
  EXPECT_EQ(home.resolve("Documents/a.txt", error), home.root() / "Documents/a.txt");
  EXPECT_EQ(home.resolve((home.root() / "Documents/a.txt").string(), error),
            home.root() / "Documents/a.txt");
  EXPECT_EQ(home.resolveFolder("Documents", error), home.root() / "Documents");
  // The link itself may be copied (as a link): it is an item of the home.
  EXPECT_EQ(home.resolve("Escape", error), home.root() / "Escape");
}

TEST_F(SessionHomeTest, ACopyWritesFoldersAndFilesAndCopiesLinksAsLinks) {
  folder.writeFile("home/Project/notes/b.txt", std::string(300'000, 'b'));
  fs::create_symlink("/etc/passwd", home.root() / "Project/link");
  CopyRate rate(1e9);
  {
    CopyJob job({{home.root() / "Project", home.root() / "Documents/Project"}}, rate);
    EXPECT_EQ(job.totalBytes(), 300'000u);
    ASSERT_TRUE(ends(job));
    EXPECT_EQ(job.phase(), CopyPhase::finished) << job.failure();
    EXPECT_EQ(job.copiedBytes(), 300'000u);
  }
  EXPECT_EQ(fs::file_size(home.root() / "Documents/Project/notes/b.txt"), 300'000u);
  EXPECT_TRUE(fs::is_symlink(home.root() / "Documents/Project/link"));
  EXPECT_EQ(fs::read_symlink(home.root() / "Documents/Project/link"), "/etc/passwd");
}

TEST_F(SessionHomeTest, ACopyNeverOverwritesAnItemThatAppearedMeanwhile) {
  folder.writeFile("home/Backups/a.txt", "someone else's");
  CopyRate rate(1e9);
  CopyJob job({{home.root() / "Documents/a.txt", home.root() / "Backups/a.txt"}}, rate);
  ASSERT_TRUE(ends(job));
  EXPECT_EQ(job.phase(), CopyPhase::failed);
  EXPECT_EQ(fs::file_size(home.root() / "Backups/a.txt"), 14u);
}

}  // namespace
}  // namespace drovane::desktop
