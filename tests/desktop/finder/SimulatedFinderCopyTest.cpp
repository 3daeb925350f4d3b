// What the simulated Finder does on disk when it is asked to copy: the
// conflict sheet's answers, and the copies' safety whatever changes on disk
// while they ask or run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "desktop/finder/FinderAlerts.h"
#include "desktop/finder/SimulatedFinder.h"
#include "platform/runtime/VirtualRuntime.h"
#include "support/TemporaryFolder.h"

namespace drovane::desktop {
namespace {

namespace fs = std::filesystem;
using drovane::testing::TemporaryFolder;

// A file that cannot be opened reads as an empty string, so a comparison with real text also
// proves that the file exists.
std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test gets a fresh folder on the real disk. Requests go straight to Finder, and the results
// are read in two places: Finder's state as JSON and the files themselves. Copies run on worker
// threads in real time while Finder's own clock is virtual, so a test must wait for the workers
// before it judges the disk.
class SimulatedFinderCopyTest : public ::testing::Test {
 protected:
  // The session's home is a subfolder of the temporary folder, which leaves room beside it for
  // files that Finder must not touch. At 1e9 bytes a second these small copies end almost at once;
  // tests that need a copy in flight lower the rate.
  SimulatedFinderCopyTest()
      : made(folder.makeFolder("home")),
        home(made),
        rate(1e9),
        finder(runtime, home, FinderVocabulary(), rate,
               SimulatedFinder::Options{.rowDelay = 0, .stoppingSeconds = 0, .firstPid = 5000001},
               {}) {
    // Two files share a name but not their text, so the text found at a target tells which source
    // was written there.
    folder.writeFile("home/Documents/a.txt", "documents");
    folder.writeFile("home/Pictures/a.txt", "pictures");
    folder.makeFolder("home/Backups");
    folder.writeFile("outside/a.txt", "theirs");
  }

  fs::path root() const { return home.root(); }
  fs::path outside() const { return folder.path() / "outside"; }

  // The copies write on real threads: waits until they have ended, for at
  // most a bound that only a broken copy reaches, and lets Finder see it.
  bool copiesEnded() {
    // The bound uses the real clock because the virtual one stands still while this loop sleeps.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!finder.copyWorkersIdle()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    runtime.advanceBy(0.1);
    return true;
  }
  // Each call takes a new snapshot, so two calls may show different moments of a running copy, and
  // index 0 is whichever operation is first at that moment.
  nlohmann::json operations() const { return finder.stateJSON()["operations"]; }
  nlohmann::json dialog() const { return finder.stateJSON()["dialog"]; }

  // The order of these members matters: each is built from those above it, and Finder, declared
  // last, is destroyed first, while its folder, runtime and rate still exist.
  TemporaryFolder folder;
  fs::path made;
  SessionHome home;
  VirtualRuntime runtime;
  CopyRate rate;
  SimulatedFinder finder;
};

TEST_F(SimulatedFinderCopyTest, ReplaceRefusesATargetThatHoldsTheSource) {
  struct Case {
    std::vector<std::string> sources;
    const char* destination;
    std::string alert;
    const char* kept;  // must survive the answer
  };
  // Copying the inner Trip into Documents aims at Documents/Trip, the very folder that holds the
  // source. Removing that target to replace it would delete photo.jpg before it could be copied.
  folder.writeFile("home/Documents/Trip/Trip/photo.jpg", "photo");
  // The same clash one level deeper: the source's parent is Notes, so a check of the direct parent
  // alone would miss it.
  folder.writeFile("home/Documents/Trip/Notes/Trip/plan.txt", "plan");
  folder.writeFile("home/Backups/a.txt", "backups");
  const Case cases[] = {
      {{"Documents/Trip/Trip"},
       "Documents",
       containsItemBeingCopiedMessage("Trip"),
       "Documents/Trip/Trip/photo.jpg"},
      {{"Documents/Trip/Notes/Trip"},
       "Documents",
       containsItemBeingCopiedMessage("Trip"),
       "Documents/Trip/Notes/Trip/plan.txt"},
      // Backups/a.txt is the second source and the first one's target.
      {{"Documents/a.txt", "Backups/a.txt"},
       "Backups",
       isItemBeingCopiedMessage("a.txt"),
       "Backups/a.txt"},
  };
  // All cases share one Finder, so each must end with no operation left, or index 0 would be an
  // earlier case's.
  for (const Case& each : cases) {
    SCOPED_TRACE(each.sources.front());
    ASSERT_TRUE(std::holds_alternative<int>(finder.copy(each.sources, each.destination)));
    ASSERT_TRUE(dialog().is_object());
    // The answer itself is accepted, hence true; the refusal shows in the alert that takes the
    // sheet's place.
    ASSERT_TRUE(finder.answerConflict(ConflictAnswer::replace));

    // Finder's alert, with one button; nothing was removed or copied.
    EXPECT_EQ(dialog()["message"], each.alert);
    ASSERT_EQ(dialog()["buttons"].size(), 1u);
    EXPECT_EQ(dialog()["buttons"][0]["title"], "OK");
    EXPECT_EQ(operations()[0]["stage"], "failed");
    // The alert is no longer a question about a name, so replace is not taken a second time.
    EXPECT_FALSE(finder.answerConflict(ConflictAnswer::replace));
    EXPECT_TRUE(fs::exists(root() / each.kept));

    // Stop stands for the alert's OK here: it clears both the failed operation and the dialog.
    ASSERT_TRUE(finder.answerConflict(ConflictAnswer::stop));
    EXPECT_TRUE(operations().empty());
    EXPECT_TRUE(dialog().is_null());
    EXPECT_TRUE(fs::exists(root() / each.kept));
  }
  // In the last case neither source went through: Documents/a.txt did not overwrite this file, and
  // the file did not get a copy of itself beside it.
  EXPECT_EQ(contents(root() / "Backups/a.txt"), "backups");
  EXPECT_FALSE(fs::exists(root() / "Backups/a copy.txt"));
}

TEST_F(SimulatedFinderCopyTest, ReplaceRefusesAnItemAnotherCopyIsWriting) {
  // 200,000 bytes at 100 bytes a second would take 2000 seconds, so the first copy is surely still
  // writing when the second asks.
  folder.writeFileOfSize("home/Documents/big.bin", 200'000);
  rate.setBytesPerSecond(100);
  ASSERT_TRUE(std::holds_alternative<int>(finder.copy({"Documents/big.bin"}, "Backups")));
  ASSERT_TRUE(std::holds_alternative<int>(finder.copy({"Documents/big.bin"}, "Backups")));
  ASSERT_EQ(operations()[1]["stage"], "asking");
  // Replacing would pull the file away from under the first copy, so the second gets the alert and
  // the first goes on copying.
  ASSERT_TRUE(finder.answerConflict(ConflictAnswer::replace));
  EXPECT_EQ(dialog()["message"], inUseMessage("big.bin"));
  EXPECT_EQ(operations()[0]["stage"], "copying");
  // This ends only the second operation. The first is still at index 0 and is then stopped by its
  // number.
  ASSERT_TRUE(finder.answerConflict(ConflictAnswer::stop));
  ASSERT_TRUE(finder.stop(operations()[0]["number"].get<int>()));
  ASSERT_TRUE(copiesEnded());
  // A stopped copy takes its partly written file with it.
  EXPECT_FALSE(fs::exists(root() / "Backups/big.bin"));
}

// While the conflict sheet waits, Backups changes on disk.
TEST_F(SimulatedFinderCopyTest, ReplaceAfterTheDestinationChangedWritesAndRemovesOnlyInTheHome) {
  enum class Change { swapForLink, moveOutOfTheHome };
  struct Case {
    const char* what;
    Change change;
    const char* copied;  // where the copy lands, or nothing
  };
  const Case cases[] = {
      {"swapped for a link", Change::swapForLink, "home/Backups.old/a.txt"},
      {"moved out of the home", Change::moveOutOfTheHome, nullptr},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    // remove_all deletes a link without following it, so a link left at this path could not cost
    // the outside folder its files.
    fs::remove_all(root() / "Backups");
    fs::remove_all(root() / "Backups.old");
    fs::remove_all(outside() / "Backups");
    folder.writeFile("home/Backups/a.txt", "backups");
    ASSERT_TRUE(std::holds_alternative<int>(finder.copy({"Documents/a.txt"}, "Backups")));
    ASSERT_EQ(operations()[0]["stage"], "asking");
    if (each.change == Change::swapForLink) {
      // The folder keeps its identity under the new name, while the old path now leads outside,
      // where an a.txt also exists. A copy that looked the path up again would overwrite that one;
      // the expected copy follows the folder to Backups.old.
      fs::rename(root() / "Backups", root() / "Backups.old");
      fs::create_symlink(outside(), root() / "Backups");
    } else {
      // The folder still exists, but no longer inside the home, so following it would write where
      // Finder must not. The copy has to fail and leave the old a.txt there unreplaced.
      fs::rename(root() / "Backups", outside() / "Backups");
    }
    ASSERT_TRUE(finder.answerConflict(ConflictAnswer::replace));
    ASSERT_TRUE(copiesEnded());

    EXPECT_EQ(contents(outside() / "a.txt"), "theirs");
    if (each.copied) {
      EXPECT_TRUE(operations().empty());
      EXPECT_EQ(contents(folder.path() / each.copied), "documents");
    } else {
      EXPECT_EQ(dialog()["message"], destinationGoneMessage());
      EXPECT_EQ(contents(outside() / "Backups/a.txt"), "backups");
      // Dismisses the alert, so that no failed operation outlives the case.
      ASSERT_TRUE(finder.answerConflict(ConflictAnswer::stop));
    }
    // Deletes the link itself, not its target. After the move there is nothing at this path, and
    // remove merely returns false.
    fs::remove(root() / "Backups");
  }
}

TEST_F(SimulatedFinderCopyTest, SourcesThatShareANameAsk) {
  struct Case {
    std::vector<std::string> sources;
    ConflictAnswer answer;
    std::map<std::string, std::string> backups;  // what Backups holds afterwards
  };
  // With Documents/a.txt first and Pictures/a.txt second, keepBoth gives the second the name "a
  // 2.txt", and replace lets the second win, so a.txt reads "pictures". Stop leaves the folder
  // empty: not even the first source is copied.
  const Case cases[] = {
      {{"Documents/a.txt", "Pictures/a.txt"},
       ConflictAnswer::keepBoth,
       {{"a.txt", "documents"}, {"a 2.txt", "pictures"}}},
      {{"Documents/a.txt", "Pictures/a.txt"}, ConflictAnswer::replace, {{"a.txt", "pictures"}}},
      {{"Documents/a.txt", "Documents/a.txt"},
       ConflictAnswer::keepBoth,
       {{"a.txt", "documents"}, {"a 2.txt", "documents"}}},
      {{"Documents/a.txt", "Documents/a.txt"}, ConflictAnswer::replace, {{"a.txt", "documents"}}},
      {{"Documents/a.txt", "Pictures/a.txt"}, ConflictAnswer::stop, {}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.sources.back() + " " + std::to_string(static_cast<int>(each.answer)));
    fs::remove_all(root() / "Backups");
    // Backups starts empty, so the conflict can only come from the sources themselves, not from a
    // file already there.
    fs::create_directory(root() / "Backups");
    ASSERT_TRUE(std::holds_alternative<int>(finder.copy(each.sources, "Backups")));
    ASSERT_TRUE(dialog().is_object());
    EXPECT_EQ(dialog()["message"], nameConflictMessage("a.txt"));
    ASSERT_TRUE(finder.answerConflict(each.answer));
    ASSERT_TRUE(copiesEnded());
    EXPECT_TRUE(operations().empty()) << operations().dump();
    // The whole listing is compared, so a leftover temporary file would fail the test as well.
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::directory_iterator(root() / "Backups"))
      found[entry.path().filename().string()] = contents(entry.path());
    EXPECT_EQ(found, each.backups);
  }
  // Duplicated twice, one item takes two copy names.
  ASSERT_TRUE(
      std::holds_alternative<int>(finder.duplicate({"Documents/a.txt", "Documents/a.txt"})));
  ASSERT_TRUE(copiesEnded());
  EXPECT_TRUE(fs::exists(root() / "Documents/a copy.txt"));
  EXPECT_TRUE(fs::exists(root() / "Documents/a copy 2.txt"));
}

TEST_F(SimulatedFinderCopyTest, ACopyThatFailsShowsFindersAlertAndLeavesNothing) {
  folder.writeFileOfSize("home/Documents/report.txt", 10'000);
  // At 4096 bytes a second the 10,000 bytes need over two seconds, which leaves time to change the
  // source midway.
  rate.setBytesPerSecond(4096);
  ASSERT_TRUE(std::holds_alternative<int>(finder.copy({"Documents/report.txt"}, "Backups")));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Waits for the first bytes to be counted, so the file shrinks during the copy and not before
  // it.
  while (operations()[0]["copiedBytes"] == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The copy set out to read 10,000 bytes and now runs out of them early, which must show as an
  // input error and not as a short but finished copy.
  fs::resize_file(root() / "Documents/report.txt", 100);
  rate.setBytesPerSecond(1e9);
  ASSERT_TRUE(copiesEnded());

  EXPECT_EQ(operations()[0]["stage"], "failed");
  EXPECT_EQ(dialog()["message"], copyErrorMessage(EIO, "report.txt"));
  EXPECT_FALSE(fs::exists(root() / "Backups/report.txt"));
  EXPECT_LE(operations()[0]["percent"].get<double>(), 100.0);
  // Stopping by number also clears an operation that has already failed.
  ASSERT_TRUE(finder.stop(operations()[0]["number"].get<int>()));
  EXPECT_TRUE(operations().empty());
}

TEST_F(SimulatedFinderCopyTest, TimeLeftCountsEachCopysShareOfTheRate) {
  struct Case {
    int copies;
    std::string_view timeLeft;
  };
  // 200 kB at 100 bytes a second: about 33 minutes alone, twice that shared.
  const Case cases[] = {{1, "About 33 minutes"}, {2, "About an hour"}};
  folder.writeFileOfSize("home/Documents/report.txt", 200'000);
  rate.setBytesPerSecond(100);
  for (const Case& each : cases) {
    // Starts copies until the case's count is reached: one goes to Backups only, two go to both
    // folders. Separate destinations keep the two from asking about a name.
    for (const char* destination : {"Backups", "Pictures"}) {
      if (static_cast<int>(operations().size()) == each.copies) break;
      ASSERT_TRUE(std::holds_alternative<int>(finder.copy({"Documents/report.txt"}, destination)));
    }
    // Each copy first measures its sources on its own thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto measured = [&] {
      // One snapshot serves both iterators; two calls would give iterators into different objects.
      const nlohmann::json all = operations();
      return std::all_of(all.begin(), all.end(),
                         [](const nlohmann::json& each) { return each["secondary"].is_string(); });
    };
    while (!measured() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (const auto& operation : operations()) {
      const std::string line = operation["secondary"];
      EXPECT_TRUE(line.ends_with(each.timeLeft)) << each.copies << ": " << line;
    }
    // The loop walks a snapshot, so stopping operations does not disturb it.
    for (const auto& operation : operations()) finder.stop(operation["number"].get<int>());
    ASSERT_TRUE(copiesEnded());
    runtime.advanceBy(0.1);
    ASSERT_TRUE(operations().empty());
  }
}

}  // namespace
}  // namespace drovane::desktop
