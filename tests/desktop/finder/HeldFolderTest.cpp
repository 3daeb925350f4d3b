/*
 * Exercises file operations made relative to a folder that is held open, so that links and renames
 * cannot redirect them. Each test works on a temporary home with links to a folder outside, calls
 * HeldFolder by entry name, and then checks through ordinary paths where the effect landed.
 * outsideUntouched() is the shared check that nothing passed through a link.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "desktop/finder/HeldFolder.h"
#include "support/TemporaryFolder.h"

namespace drovane::desktop {
namespace {

namespace fs = std::filesystem;
using drovane::testing::TemporaryFolder;

// A home with a folder inside, and a folder outside it that links in the
// home point to.
class HeldFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.writeFile("home/Backups/old.txt", "old");
    folder.writeFile("outside/secret.txt", "secret");
    fs::create_symlink(outside(), home() / "Escape");
    fs::create_symlink(outside() / "secret.txt", home() / "secret-link");
    held = HeldFolder::open(home());
    ASSERT_TRUE(held);
  }
  fs::path home() const { return folder.path() / "home"; }
  fs::path outside() const { return folder.path() / "outside"; }
  bool outsideUntouched() const {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(outside())) ++count;
    // The count is tested first: with secret.txt gone, file_size would throw instead of giving a
    // plain false. The 6 is the length of "secret".
    return count == 1 && fs::file_size(outside() / "secret.txt") == 6;
  }

  // Declared before the held folder, so the tree is deleted after that has been let go.
  TemporaryFolder folder;
  std::optional<HeldFolder> held;
};

TEST_F(HeldFolderTest, NoOperationFollowsALink) {
  struct Case {
    const char* what;
    std::function<bool(const HeldFolder&)> succeeds;
  };
  // Two kinds of refusal are covered: opening or walking must not pass through the link, and
  // creating must not reuse a name that a link already takes.
  const Case cases[] = {
      {"open a link to a folder as a folder",
       [](const HeldFolder& home) { return home.folder("Escape").has_value(); }},
      {"walk through a link",
       [](const HeldFolder& home) { return home.walk("Escape").has_value(); }},
      {"make a folder where a link is",
       [](const HeldFolder& home) { return home.makeFolder("Escape", 0755).has_value(); }},
      {"create a file where a link is",
       [](const HeldFolder& home) {
         return static_cast<bool>(home.createFile("secret-link", 0644));
       }},
      {"read a file through a link",
       [](const HeldFolder& home) {
         return static_cast<bool>(home.openForReading("secret-link"));
       }},
      {"make a link where a link is",
       [](const HeldFolder& home) { return home.makeLink("Escape", "/tmp"); }},
  };
  for (const Case& each : cases) {
    EXPECT_FALSE(each.succeeds(*held)) << each.what;
    EXPECT_TRUE(outsideUntouched()) << each.what;
  }
  // Removing a link removes the link, not what it points to.
  EXPECT_TRUE(held->remove("Escape"));
  EXPECT_TRUE(held->remove("secret-link"));
  // symlink_status looks at the link itself; a plain exists() follows it and would miss a leftover
  // link whose target was gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(home() / "Escape")));
  EXPECT_TRUE(outsideUntouched());
}

TEST_F(HeldFolderTest, NamesThatAreNotOneEntryAreRefused) {
  // An entry name is a single path component: not empty, not a dot name, and without a slash, even
  // where the path exists, as Backups/old.txt does.
  for (const char* name : {"", ".", "..", "Backups/old.txt", "../outside"}) {
    // Reset for each name, so that EINVAL has to come from this call and not from the one before.
    int error = 0;
    EXPECT_FALSE(held->folder(name, &error)) << name;
    EXPECT_EQ(error, EINVAL) << name;
    EXPECT_FALSE(held->status(name)) << name;
    EXPECT_FALSE(held->createFile(name, 0644)) << name;
    EXPECT_FALSE(held->remove(name)) << name;
  }
  EXPECT_TRUE(fs::exists(home() / "Backups/old.txt"));
  EXPECT_TRUE(outsideUntouched());
}

TEST_F(HeldFolderTest, RemovesAFolderTreeWithoutFollowingTheLinksInside) {
  folder.writeFile("home/Tree/a/b/c.txt", "c");
  // One link to a folder and one to a file, at different depths: the recursive removal has to
  // unlink both and descend into neither.
  fs::create_symlink(outside(), home() / "Tree/a/out");
  fs::create_symlink(outside() / "secret.txt", home() / "Tree/file-link");
  EXPECT_TRUE(held->remove("Tree"));
  EXPECT_FALSE(fs::exists(home() / "Tree"));
  EXPECT_TRUE(outsideUntouched());
}

TEST_F(HeldFolderTest, AHeldFolderStaysItselfWhenItsPathIsSwappedForALink) {
  std::optional<HeldFolder> backups = held->walk("Backups");
  ASSERT_TRUE(backups);
  fs::rename(home() / "Backups", home() / "Backups.old");
  fs::create_symlink(outside(), home() / "Backups");

  // The handle was taken before the swap, so both changes land in Backups.old, although the path
  // Backups now leads outside.
  EXPECT_TRUE(backups->createFile("new.txt", 0644));
  EXPECT_TRUE(backups->remove("old.txt"));
  EXPECT_TRUE(fs::exists(home() / "Backups.old/new.txt"));
  EXPECT_FALSE(fs::exists(home() / "Backups.old/old.txt"));
  EXPECT_TRUE(outsideUntouched());
  EXPECT_TRUE(backups->within(*held));

  // Moved out of the home, it no longer counts as inside.
  fs::rename(home() / "Backups.old", outside() / "moved");
  EXPECT_FALSE(backups->within(*held));
  // An empty chain is the answer for a folder that does not lie below the given one.
  EXPECT_TRUE(backups->chainUpTo(*held).empty());
  // A folder counts as within itself.
  EXPECT_TRUE(held->within(*held));
}

TEST_F(HeldFolderTest, RemovingAnExpectedItemLeavesWhatReplacedIt) {
  const auto before = held->status("Backups");
  ASSERT_TRUE(before);
  // The original is moved aside, not deleted, so it still exists and the new folder of the same
  // name cannot share its identity.
  fs::rename(home() / "Backups", home() / "Backups.old");
  fs::create_directory(home() / "Backups");
  int error = 0;
  // The name matches but the identity does not, so the removal is refused with ESTALE. Once the
  // original is back under its name, the same call succeeds.
  EXPECT_FALSE(held->remove("Backups", identityOf(*before), &error));
  EXPECT_EQ(error, ESTALE);
  EXPECT_TRUE(fs::exists(home() / "Backups"));
  fs::remove(home() / "Backups");
  fs::rename(home() / "Backups.old", home() / "Backups");
  EXPECT_TRUE(held->remove("Backups", identityOf(*before)));
  EXPECT_FALSE(fs::exists(home() / "Backups"));
}

TEST_F(HeldFolderTest, ListsEntriesAndCopiesLinksAsLinks) {
  std::optional<HeldFolder> backups = held->walk("Backups");
  ASSERT_TRUE(backups);
  ASSERT_TRUE(backups->makeLink("link", "../Escape/secret.txt"));
  // The link's text comes back unchanged: it is not resolved, although it names a path through
  // another link.
  EXPECT_EQ(backups->readLink("link"), "../Escape/secret.txt");
  auto names = backups->entries();
  ASSERT_TRUE(names);
  // Directory order is unspecified, so the names are sorted before they are compared.
  std::sort(names->begin(), names->end());
  EXPECT_EQ(*names, (std::vector<std::string>{"link", "old.txt"}));
  // A pipe is no file to read, and opening it does not wait for a writer.
  ASSERT_EQ(::mkfifo((home() / "Backups/pipe").c_str(), 0644), 0);
  EXPECT_FALSE(backups->openForReading("pipe"));
}

}  // namespace
}  // namespace drovane::desktop
