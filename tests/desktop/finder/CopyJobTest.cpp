/*
 * Copies run on a real thread over a temporary tree, and several tests change that tree or stop
 * the copy while it is in flight. The fixture puts a home beside an outside folder, and copy()
 * holds the source's parent and the destination before it hands them to a CopyJob. A low CopyRate
 * makes the job wait after its first bytes; the test sees copiedBytes() rise, interferes, then
 * waits for ends() and compares phase, failure text and disk. The job keeps using the caller's
 * rate, so a rate is declared before its job and destroyed after it.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "desktop/finder/CopyJob.h"
#include "desktop/finder/FinderAlerts.h"
#include "desktop/finder/SessionHome.h"
#include "support/TemporaryFolder.h"

namespace drovane::desktop {
namespace {

namespace fs = std::filesystem;
using drovane::testing::TemporaryFolder;

// The copies write on a real thread: waits until `done` holds, for at most a
// bound that only a broken copy reaches.
bool eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The condition is checked before the clock, so one that already holds succeeds without a sleep.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// True for finished, failed and stopped alike, so callers still check which phase was reached.
bool ends(const CopyJob& job) {
  return eventually([&] { return job.phase() != CopyPhase::copying; });
}

class CopyJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.writeFile("home/Documents/a.txt", "a");
    folder.makeFolder("home/Backups");
    folder.writeFile("outside/secret.txt", "secret");
    // Built after the writes above, so that the home folder already exists when it is opened.
    home.emplace(folder.path() / "home");
  }
  fs::path root() const { return home->root(); }
  fs::path outside() const { return folder.path() / "outside"; }

  // A job copying `source` into `destination` (both relative to the home),
  // its folders held as the simulated Finder holds them.
  std::unique_ptr<CopyJob> copy(const std::string& source, const std::string& destination,
                                CopyRate& rate) {
    std::string error;
    const fs::path from = root() / source;
    auto held = home->hold(from.parent_path(), error);
    auto into = home->hold(root() / destination, error);
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which this function's
    // return type does not allow.
    EXPECT_TRUE(held && into) << error;
    // The copy keeps the source's own name: Documents/a.txt into Backups is written as
    // Backups/a.txt.
    return std::make_unique<CopyJob>(
        CopyPlace{home->folder(), into},
        std::vector<CopyItem>{{from, root() / destination / from.filename(), held}}, rate);
  }

  // Declared first so that it is destroyed last, after the home that lives inside it.
  TemporaryFolder folder;
  std::optional<SessionHome> home;
};

TEST_F(CopyJobTest, WritesFoldersAndFilesAndCopiesLinksAsLinks) {
  folder.writeFile("home/Project/notes/b.txt", std::string(300'000, 'b'));
  // The target lies outside the home, so following the link would bring foreign content into the
  // copy. It also adds nothing to the 300,000 bytes expected below.
  fs::create_symlink("/etc/passwd", root() / "Project/link");
  CopyRate rate(1e9);
  {
    auto job = copy("Project", "Documents", rate);
    ASSERT_TRUE(ends(*job));
    EXPECT_FALSE(job->measuring());
    EXPECT_EQ(job->totalBytes(), 300'000u);
    EXPECT_EQ(job->phase(), CopyPhase::finished) << job->failure();
    EXPECT_EQ(job->copiedBytes(), 300'000u);
  }
  std::ifstream copied(root() / "Documents/Project/notes/b.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), std::string(300'000, 'b'));
  EXPECT_TRUE(fs::is_symlink(root() / "Documents/Project/link"));
  EXPECT_EQ(fs::read_symlink(root() / "Documents/Project/link"), "/etc/passwd");
}

TEST_F(CopyJobTest, NeverOverwritesAnItemThatAppearedMeanwhile) {
  folder.writeFile("home/Backups/a.txt", "someone else's");
  CopyRate rate(1e9);
  auto job = copy("Documents/a.txt", "Backups", rate);
  ASSERT_TRUE(ends(*job));
  EXPECT_EQ(job->phase(), CopyPhase::failed);
  EXPECT_EQ(job->failure(), copyErrorMessage(EEXIST, "a.txt"));
  // The text already there is 14 bytes and the source is 1, so an overwrite would show in the
  // size.
  EXPECT_EQ(fs::file_size(root() / "Backups/a.txt"), 14u);
}

TEST_F(CopyJobTest, AStopWhileWaitingForTheRateRemovesWhatItWrote) {
  folder.writeFileOfSize("home/Project/big.bin", 200'000);
  folder.writeFile("home/Project/small.txt", "s");
  CopyRate rate(1000);  // the first chunk, then a wait of seconds
  auto job = copy("Project", "Backups", rate);
  // Stopping before anything was written would leave nothing to remove and prove little.
  ASSERT_TRUE(eventually([&] { return job->copiedBytes() > 0; }));
  job->stop();
  // At 1000 bytes a second the 200,001 bytes would need about 200 seconds, far beyond the 20 that
  // ends() allows, so the stop has to interrupt the wait for the rate.
  ASSERT_TRUE(ends(*job));
  EXPECT_EQ(job->phase(), CopyPhase::stopped);
  // A stop the user asked for is no failure, so it carries no message.
  EXPECT_TRUE(job->failure().empty()) << job->failure();
  EXPECT_FALSE(fs::exists(root() / "Backups/Project"));
  EXPECT_TRUE(fs::exists(root() / "Project/big.bin"));
}

// A folder copy in flight, its destination changed on disk after the first
// file was begun.
TEST_F(CopyJobTest, AFolderCopyNeverWritesOrRemovesOutsideTheHomeWhateverChangesMeanwhile) {
  enum class Change { swapForLink, moveOutOfTheHome };
  enum class Then { finish, stop };
  struct Case {
    const char* what;
    Change change;
    Then then;
    CopyPhase phase;
    const char* landed;  // where the copy's folder is afterwards, or nothing
  };
  // A held folder is followed through a rename, not looked up again by path. Swapped for a link,
  // the copy carries on in Backups.old, which is still in the home. Moved out of the home, it has
  // nowhere permitted to write, so it fails unless it was stopped first.
  const Case cases[] = {
      {"swapped, finished", Change::swapForLink, Then::finish, CopyPhase::finished,
       "home/Backups.old/Project"},
      {"swapped, stopped", Change::swapForLink, Then::stop, CopyPhase::stopped, nullptr},
      {"moved out, finished", Change::moveOutOfTheHome, Then::finish, CopyPhase::failed, nullptr},
      {"moved out, stopped", Change::moveOutOfTheHome, Then::stop, CopyPhase::stopped, nullptr},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    // The case before leaves Backups.old in the home or Backups outside it, and either would get
    // in the way of the next rename.
    fs::remove_all(outside());
    fs::remove_all(root() / "Backups");
    fs::remove_all(root() / "Backups.old");
    // Named like the folder being copied, so a write or a cleanup that went through the link by
    // path would land on this file's folder.
    folder.writeFile("outside/Project/keep.txt", "theirs");
    folder.makeFolder("home/Backups");
    folder.writeFileOfSize("home/Project/1-first.bin", 8192);
    folder.writeFileOfSize("home/Project/2-second.bin", 8192);

    CopyRate rate(4096);  // the first chunk, then a wait of a second
    auto job = copy("Project", "Backups", rate);
    ASSERT_TRUE(eventually([&] { return job->copiedBytes() > 0; }));
    if (each.change == Change::swapForLink) {
      // The rename has to free the name before the link can take it.
      fs::rename(root() / "Backups", root() / "Backups.old");
      fs::create_symlink(outside(), root() / "Backups");
    } else {
      fs::rename(root() / "Backups", outside() / "Backups");
    }
    // The stop comes before the rate is raised; the other way round, the job could finish first
    // and report the wrong phase.
    if (each.then == Then::stop) job->stop();
    rate.setBytesPerSecond(1e9);
    ASSERT_TRUE(ends(*job));
    EXPECT_EQ(job->phase(), each.phase) << job->failure();

    // Outside, only what was there and, for the folder moved out, the file
    // begun before it moved (whichever the folder listed first).
    const auto count = [](const fs::path& path) {
      // With an error code, a folder that does not exist gives an end iterator instead of
      // throwing, so it counts as 0 entries. The swapped cases rely on this for outside/Backups.
      std::error_code missing;
      return std::distance(fs::directory_iterator(path, missing), fs::directory_iterator());
    };
    EXPECT_EQ(fs::file_size(outside() / "Project/keep.txt"), 6u);
    EXPECT_EQ(count(outside() / "Project"), 1);
    EXPECT_LE(count(outside() / "Backups/Project"), 1);
    if (each.change == Change::moveOutOfTheHome && each.then == Then::finish) {
      EXPECT_EQ(job->failure(), destinationGoneMessage());
    }
    if (each.landed) {
      EXPECT_EQ(fs::file_size(folder.path() / each.landed / "1-first.bin"), 8192u);
      EXPECT_EQ(fs::file_size(folder.path() / each.landed / "2-second.bin"), 8192u);
    } else if (each.change == Change::swapForLink) {
      // The cleanup after a stop also has to reach the renamed folder, where the partial copy
      // really is.
      EXPECT_FALSE(fs::exists(root() / "Backups.old/Project"));
    }
    fs::remove(root() / "Backups");
  }
}

TEST_F(CopyJobTest, ACopyIntoItsOwnTreeNeverCopiesWhatItWrites) {
  folder.writeFile("home/Project/Inner/file.txt", "f");
  CopyRate rate(1e9);
  auto job = copy("Project", "Project/Inner", rate);
  ASSERT_TRUE(ends(*job));
  EXPECT_EQ(job->phase(), CopyPhase::finished) << job->failure();
  EXPECT_TRUE(fs::exists(root() / "Project/Inner/Project/Inner/file.txt"));
  // The new Project folder appears inside Inner, which is itself being copied. If the job took in
  // its own output, it would nest Project/Inner/Project without end.
  EXPECT_FALSE(fs::exists(root() / "Project/Inner/Project/Inner/Project"));
}

// The source changes size after its first chunk was copied.
TEST_F(CopyJobTest, TheCopyFollowsASourceThatGrowsAndFailsOnOneThatShrinks) {
  struct Case {
    const char* what;
    std::uintmax_t newSize;
    CopyPhase phase;
    std::uint64_t total;
  };
  // Both cases start at 10,000 bytes. Growing raises the total to 20,000 and the copy finishes;
  // shrinking to 5,000 leaves the total at 10,000, and the missing bytes are reported as EIO.
  const Case cases[] = {
      {"grows", 20'000, CopyPhase::finished, 20'000},
      {"shrinks", 5'000, CopyPhase::failed, 10'000},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    // A copy left by the case before would make this one fail with EEXIST instead.
    fs::remove(root() / "Backups/report.txt");
    folder.writeFileOfSize("home/Documents/report.txt", 10'000);
    // Well under the file's 10,000 bytes a second, so the resize below lands in the middle of the
    // copy.
    CopyRate rate(4096);
    auto job = copy("Documents/report.txt", "Backups", rate);
    ASSERT_TRUE(eventually([&] { return job->copiedBytes() > 0; }));
    fs::resize_file(root() / "Documents/report.txt", each.newSize);
    rate.setBytesPerSecond(1e9);
    ASSERT_TRUE(ends(*job));
    EXPECT_EQ(job->phase(), each.phase) << job->failure();
    EXPECT_EQ(job->totalBytes(), each.total);
    if (each.phase == CopyPhase::finished) {
      EXPECT_EQ(job->copiedBytes(), each.newSize);
      EXPECT_EQ(fs::file_size(root() / "Backups/report.txt"), each.newSize);
    } else {
      EXPECT_EQ(job->failure(), copyErrorMessage(EIO, "report.txt"));
      EXPECT_FALSE(fs::exists(root() / "Backups/report.txt"));  // nothing half-written
    }
  }
}

}  // namespace
}  // namespace drovane::desktop
