/*
 * Checks which paths a session may name: resolve() accepts items of the home, resolveFolder()
 * accepts folders to copy into, and hold() opens a resolved folder. The fixture's Escape link
 * leads out of the home, and the tests show where a link is accepted as an item and where it is
 * refused as a way through.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "desktop/finder/SessionHome.h"
#include "support/TemporaryFolder.h"

namespace drovane::desktop {
namespace {

namespace fs = std::filesystem;
using drovane::testing::TemporaryFolder;

class SessionHomeTest : public ::testing::Test {
 protected:
  SessionHomeTest() : home(folder.path() / "home") {}
  void SetUp() override {
    folder.writeFile("home/Documents/a.txt", "a");
    folder.writeFile("outside/secret.txt", "s");
    fs::create_symlink(folder.path() / "outside", folder.path() / "home/Escape");
    // The constructor made the home before these files existed; it is made again over the finished
    // tree.
    home = SessionHome(folder.path() / "home");
  }
  // Must stay above the home, whose initialiser reads this folder's path.
  TemporaryFolder folder;
  SessionHome home;
};

TEST_F(SessionHomeTest, PathsThatLeaveTheHomeAreRefused) {
  std::string error;
  // Climbing out directly, climbing out by way of an inner folder, passing through a link,
  // absolute paths elsewhere, and the empty path.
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

TEST_F(SessionHomeTest, SamplesNeverFollowALinkOutOfTheHome) {
  // The link takes a name the samples use, so writing them by path would create Holiday in the
  // outside folder.
  fs::create_symlink(folder.path() / "outside", home.root() / "Pictures");
  home.addSamples();
  EXPECT_TRUE(fs::is_symlink(home.root() / "Pictures"));
  EXPECT_FALSE(fs::exists(folder.path() / "outside/Holiday"));
  EXPECT_EQ(fs::file_size(home.root() / "Documents/Report.pdf"), 2'400'000u);
  EXPECT_EQ(fs::file_size(home.root() / "Documents/a.txt"), 1u);  // left alone
}

TEST_F(SessionHomeTest, AHeldFolderIsWalkedWithoutFollowingLinks) {
  std::string error;
  EXPECT_TRUE(home.hold(home.root() / "Documents", error)) << error;
  EXPECT_TRUE(home.hold(home.root(), error)) << error;
  // Resolved once, then swapped for a link: holding it now fails.
  const auto resolved = home.resolveFolder("Documents", error);
  ASSERT_TRUE(resolved);
  fs::rename(home.root() / "Documents", home.root() / "Documents.old");
  fs::create_symlink(folder.path() / "outside", home.root() / "Documents");
  // A path that resolved earlier earns no trust: hold() walks it again and meets the link.
  EXPECT_FALSE(home.hold(*resolved, error));
  // hold() also refuses a path outside the home by itself, without relying on resolveFolder()
  // having been called.
  EXPECT_FALSE(home.hold(folder.path() / "outside", error));
}

}  // namespace
}  // namespace drovane::desktop
