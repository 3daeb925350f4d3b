/*
 * Tests the checks that judge from the disk whether a copy is complete, was stopped or cannot be
 * proven either way. They build real trees in a temporary folder and pass them to checkFinished or
 * checkQuickCopy, or straight to walk and findRoot. The files have real change times while the
 * clock is virtual, so the fixture ties the two together through a wall clock that each test can
 * set. Time stands still unless a check sleeps or a test makes reading the clock cost time, which
 * makes the deadline cases repeatable. Two derived fixtures cover the search for an unknown copied
 * folder and the check of quick copies.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/filesystem/FileStatus.h"
#include "support/TemporaryFolder.h"
#include "tracking/DiskProbe.h"
#include "tracking/DiskWalk.h"

namespace drovane {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// CheckResult, outside the unnamed one. Without it a failed comparison would not show the outcome
// and the miss in words.
void PrintTo(const CheckResult& result, std::ostream* out) {
  *out << "(" << (result.outcome ? toString(*result.outcome) : "none") << ", "
       << missText(result.miss) << ")";
}

namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;

// Virtual uptime with a wall clock that reads only what the test sets. Each
// read of the uptime can move time on by `stepPerRead`, which lets a
// deadline pass in the middle of a walk; sleeping only moves the time.
class SteppingClock final : public Clock {
 public:
  // Returns the time before the step is added, so the first read still sees the starting value and
  // the second is the first to see the step.
  double uptime() const override {
    const double value = now;
    now += stepPerRead;
    return value;
  }
  // Reading the wall clock costs no time, so stepPerRead counts uptime reads alone.
  double wallTime() const override { return wallAtZero + now; }
  void sleepFor(double seconds) override {
    now += seconds;
    slept += seconds;
  }
  // The wall-clock time that the current uptime reads as.
  void setWallTime(double wall) { wallAtZero = wall - now; }

  // Mutable because uptime() is const and still moves the time on.
  mutable double now = 5000;
  double stepPerRead = 0;
  // Kept apart from now, so a test can tell a pause from time that passed by reading the clock.
  double slept = 0;

 private:
  // The wall-clock time at uptime 0. Setting the wall clock to 1,600,000,000 at uptime 5000 stores
  // 1,599,995,000, so uptime 5060 then reads as 1,600,000,060.
  double wallAtZero = 0;
};

// Before any file a test can write: every file then counts as written after
// a copy first seen now. Tests about old files set the wall clock to a
// file's own change time instead.
constexpr double kBeforeAnyTestFile = 1'600'000'000;

// Dereferences the result without a test, so it is meant for paths that fromPath is known to
// accept, like those under the temporary folder.
FileURL urlOf(const fs::path& path) { return *FileURL::fromPath(path.string()); }

Transfer finishedCopy(std::string primary, std::optional<std::string> secondary) {
  Transfer transfer;
  transfer.id = "A1B2C3D4-0000-4000-8000-000000000001";
  transfer.primaryLabel = std::move(primary);
  transfer.secondaryLabel = std::move(secondary);
  return transfer;
}

// The second number is the total a check compares with the disk: sizeLine(600) gives "1 byte of
// 600 bytes". Whole bytes keep the coarse rounding of KB and MB out of the cases.
std::string sizeLine(int bytes) { return "1 byte of " + std::to_string(bytes) + " bytes"; }

class DiskProbe : public ::testing::Test {
 protected:
  // Takes the clock's field, not uptime(), so building a destination uses up none of the reads a
  // stepping clock counts. The copy counts as first seen at this moment.
  CopyDestination destinationAt(const fs::path& target, std::optional<fs::path> source = {},
                                std::optional<RootSearch> rootSearch = {}) const {
    return CopyDestination{urlOf(target), source ? std::optional(urlOf(*source)) : std::nullopt,
                           clock.now, 0, std::move(rootSearch)};
  }

  // Gives the check two seconds from the present moment, again without a counted read, so a second
  // call in the same test starts with a fresh deadline.
  CheckResult check(const Transfer& transfer, const CopyDestination& destination) {
    return checkFinished(transfer, clock.now + 2, destination, clock, strings);
  }

  // Src/Photos and Dest/Photos, each holding a (100 bytes), b (200) and
  // sub/c (300): six hundred bytes in five items.
  void writePhotos(std::string_view root) const {
    const std::string base = std::string(root) + "/Photos/";
    folder.writeFileOfSize(base + "a", 100);
    folder.writeFileOfSize(base + "b", 200);
    folder.writeFileOfSize(base + "sub/c", 300);
  }

  // Puts the first sight of a copy long before the change time of the files written here, so they
  // pass as new by default.
  DiskProbe() { clock.setWallTime(kBeforeAnyTestFile); }

  TemporaryFolder folder;
  SteppingClock clock;
  // The labels in these tests are written to match these strings.
  FinderStrings strings = FinderStrings::builtIn();
};

const std::string kReportLabel = "Copying “report.bin” to “Dest”";
// The count is less than the five items of the Photos tree on purpose: the check takes it as a
// minimum, which five items meet.
const std::string kPhotosLabel = "Copying 3 items to “Dest”";

// No file or folder is written here. Had a check gone on to the disk, the missing Dest folder
// would have given the stat miss instead of the one in the row.
TEST_F(DiskProbe, GatesOnTheLabelsAndTheDeadlineBeforeTouchingTheDisk) {
  const auto target = folder.path() / "Dest" / "report.bin";
  struct Case {
    std::string primary;
    std::optional<std::string> secondary;
    CheckMiss miss;
  };
  // Each of the first five rows spoils one thing in the labels. The last has readable labels for
  // several items but neither a source nor a root search, so there is nothing to compare.
  for (const auto& [primary, secondary, miss] : {
           Case{"Preparing to copy", sizeLine(2000), CheckMiss::label},
           Case{"Copying “report.bin” to “Elsewhere”", sizeLine(2000), CheckMiss::folder},
           Case{"Copying “other.bin” to “Dest”", sizeLine(2000), CheckMiss::name},
           Case{kReportLabel, std::nullopt, CheckMiss::size},
           Case{kReportLabel, "1 byte of 2000 parsecs", CheckMiss::size},
           Case{"Copying 2 items to “Dest”", sizeLine(2000), CheckMiss::noSource},
       }) {
    EXPECT_EQ(check(finishedCopy(primary, secondary), destinationAt(target)),
              CheckResult::unproven(miss))
        << primary;
  }
  // Calls checkFinished directly because check() adds two seconds. A deadline equal to the present
  // already counts as passed.
  EXPECT_EQ(checkFinished(finishedCopy(kReportLabel, sizeLine(2000)), clock.now,
                          destinationAt(target), clock, strings),
            CheckResult::unproven(CheckMiss::deadline));
}

TEST_F(DiskProbe, JudgesASingleFileBySizeAgainstTheTotal) {
  const auto target = folder.path() / "Dest" / "report.bin";
  struct Case {
    std::size_t size;
    CheckResult expected;
  };
  // Against a total of 2000 bytes, the same file is rewritten at the full size, at half of it and
  // at half as much again; too large a file proves neither outcome.
  for (const auto& [size, expected] : {
           Case{2000, CheckResult::proof(TransferOutcome::complete)},
           Case{1000, CheckResult::proof(TransferOutcome::stopped)},
           Case{3000, CheckResult::unproven(CheckMiss::larger)},
       }) {
    folder.writeFileOfSize("Dest/report.bin", size);
    EXPECT_EQ(check(finishedCopy(kReportLabel, sizeLine(2000)), destinationAt(target)), expected)
        << size;
  }
}

TEST_F(DiskProbe, AcceptsASizeWithinTheShownPrecision) {
  // The label shows 2 KB, or 2000 bytes, and the file is 40 bytes short. That is well within half
  // a KB, so it counts as complete and not as stopped.
  folder.writeFileOfSize("Dest/report.bin", 1'960);
  const auto transfer = finishedCopy(kReportLabel, "1 KB of 2 KB – About 1 second");
  EXPECT_EQ(check(transfer, destinationAt(folder.path() / "Dest" / "report.bin")),
            CheckResult::proof(TransferOutcome::complete));
}

// With the folder in place, the absence of the file is evidence that the copy was stopped. With
// the folder gone too, the absence says nothing about the copy.
TEST_F(DiskProbe, AMissingSingleFileIsStoppedOnlyWhenItsFolderExists) {
  const auto transfer = finishedCopy(kReportLabel, sizeLine(2000));
  folder.makeFolder("Dest");
  EXPECT_EQ(check(transfer, destinationAt(folder.path() / "Dest" / "report.bin")),
            CheckResult::proof(TransferOutcome::stopped));
  EXPECT_EQ(check(transfer, destinationAt(folder.path() / "Gone" / "Dest" / "report.bin")),
            CheckResult::unproven(CheckMiss::stat));
}

TEST_F(DiskProbe, ATargetOlderThanTheCopyIsStale) {
  const auto target = folder.writeFileOfSize("Dest/report.bin", 2000);
  const auto status = linkStatus(target.string());
  ASSERT_TRUE(status.has_value());
  // A test cannot choose a file's change time, so it moves the clock instead: uptime 5000 now
  // reads as the moment the file changed, and 5060 as a minute later. The size matches the total,
  // which leaves age as the one reason to refuse.
  clock.setWallTime(status->changeTime);
  auto destination = destinationAt(target);
  // First seen a minute after the file last changed status.
  destination.firstSeen = clock.now + 60;
  EXPECT_EQ(check(finishedCopy(kReportLabel, sizeLine(2000)), destination),
            CheckResult::unproven(CheckMiss::stale));
}

TEST_F(DiskProbe, ASingleItemThatIsNoRegularFileIsNotTakenForTheCopy) {
  const auto transfer = finishedCopy(kReportLabel, sizeLine(2000));
  folder.makeFolder("Dest/report.bin");
  EXPECT_EQ(check(transfer, destinationAt(folder.path() / "Dest" / "report.bin")),
            CheckResult::unproven(CheckMiss::notFile));

  // The link points to a regular file of exactly the right size, so following it would wrongly
  // give a complete copy. The label names Linked because the folder gate compares it with the
  // target's parent folder.
  const auto real = folder.writeFileOfSize("Real/report.bin", 2000);
  folder.makeFolder("Linked");
  fs::create_symlink(real, folder.path() / "Linked" / "report.bin");
  EXPECT_EQ(check(finishedCopy("Copying “report.bin” to “Linked”", sizeLine(2000)),
                  destinationAt(folder.path() / "Linked" / "report.bin")),
            CheckResult::unproven(CheckMiss::notFile));
}

TEST_F(DiskProbe, JudgesAFolderCopyByWalkingItBesideItsSource) {
  // Src/Photos and Dest/Photos as written by writePhotos, then changed.
  const struct {
    const char* what;
    // Runs after both trees are written, so it changes a finished pair. One row needs the
    // fixture's folder and captures this, which a plain function pointer could not hold.
    std::function<void(const fs::path& dest)> change;
    std::string label;
    // The source holds 600 bytes. With c missing from the copy, a shown total of 600 agrees with
    // the source and proves a stop, while 900 agrees with nothing and gives the total miss.
    int total;
    CheckResult expected;
  } cases[] = {
      {"an identical copy, named", [](const fs::path&) {},
       "Copying \u201cPhotos\u201d to \u201cDest\u201d", 600,
       CheckResult::proof(TransferOutcome::complete)},
      {"an identical copy, counted", [](const fs::path&) {}, kPhotosLabel, 600,
       CheckResult::proof(TransferOutcome::complete)},
      {"a file missing, the total as shown",
       [](const fs::path& dest) { fs::remove(dest / "sub" / "c"); }, kPhotosLabel, 600,
       CheckResult::proof(TransferOutcome::stopped)},
      {"a file missing, another total",
       [](const fs::path& dest) { fs::remove(dest / "sub" / "c"); }, kPhotosLabel, 900,
       CheckResult::unproven(CheckMiss::total)},
      {"fewer items than the label counted", [](const fs::path&) {},
       "Copying 6 items to \u201cDest\u201d", 600, CheckResult::unproven(CheckMiss::total)},
      {"a file longer than its source",
       [this](const fs::path&) { folder.writeFileOfSize("Dest/Photos/b", 250); }, kPhotosLabel, 600,
       CheckResult::unproven(CheckMiss::sourceWalk)},
  };
  for (const auto& c : cases) {
    // Both trees are built anew for each row; otherwise a file removed or grown by one row would
    // still affect the next.
    fs::remove_all(folder.path() / "Src");
    fs::remove_all(folder.path() / "Dest");
    writePhotos("Src");
    writePhotos("Dest");
    const fs::path dest = folder.path() / "Dest" / "Photos";
    c.change(dest);
    EXPECT_EQ(check(finishedCopy(c.label, sizeLine(c.total)),
                    destinationAt(dest, folder.path() / "Src" / "Photos")),
              c.expected)
        << c.what;
  }
}

TEST_F(DiskProbe, ASourceThatIsTheTargetOrNamedOtherwiseProvesNothing) {
  writePhotos("Dest");
  const auto photos = folder.path() / "Dest" / "Photos";
  const auto transfer = finishedCopy(kPhotosLabel, sizeLine(600));
  // A folder compared with itself would match in every item, so the check must refuse before it
  // walks. The second case refuses because the name a differs from Photos.
  EXPECT_EQ(check(transfer, destinationAt(photos, photos)),
            CheckResult::unproven(CheckMiss::sourceName));
  EXPECT_EQ(check(transfer, destinationAt(photos, photos / "a")),
            CheckResult::unproven(CheckMiss::sourceName));
}

TEST_F(DiskProbe, FolderMetadataNeverCountsTowardItemsOrTotal) {
  writePhotos("Src");
  writePhotos("Dest");
  // The two metadata files exist in the source alone. If they counted, the walk would find 7 items
  // and 12,896 bytes and would miss them in the peer.
  folder.writeFileOfSize("Src/Photos/.DS_Store", 6148);
  folder.writeFileOfSize("Src/Photos/sub/.DS_Store", 6148);
  WalkState state(clock.now + 2);
  ASSERT_TRUE(walk(urlOf(folder.path() / "Src" / "Photos"),
                   urlOf(folder.path() / "Dest" / "Photos"), 0, state, clock));
  // The folder at the top counts as an item too: Photos, a, b, sub and c.
  EXPECT_EQ(state.count, 5);
  EXPECT_EQ(state.total, 600);
  EXPECT_FALSE(state.incomplete) << "the peer lacks only the metadata files";
}

TEST_F(DiskProbe, TheWalkNeverFollowsASymbolicLink) {
  writePhotos("Src");
  // The link leads to a folder in the same tree, so following it would count c twice. The walk
  // does not skip the link and carry on; it fails as a whole.
  fs::create_directory_symlink(folder.path() / "Src" / "Photos" / "sub",
                               folder.path() / "Src" / "Photos" / "link");
  WalkState state(clock.now + 2);
  EXPECT_FALSE(walk(urlOf(folder.path() / "Src" / "Photos"), std::nullopt, 0, state, clock));
}

TEST_F(DiskProbe, TheWalkStopsBelowTheDepthBound) {
  fs::path deepest = folder.path() / "chain";
  // The chain folder itself is level 0, so the innermost d lies exactly at the bound and the count
  // is one more than the bound.
  for (int level = 1; level <= kMaxWalkDepth; ++level) deepest /= "d";
  fs::create_directories(deepest);
  const auto chain = urlOf(folder.path() / "chain");

  WalkState withinBound(clock.now + 2);
  EXPECT_TRUE(walk(chain, std::nullopt, 0, withinBound, clock));
  EXPECT_EQ(withinBound.count, kMaxWalkDepth + 1);

  fs::create_directory(deepest / "d");
  // A fresh state is needed because the first one still holds the counts of the earlier walk.
  WalkState beyondBound(clock.now + 2);
  EXPECT_FALSE(walk(chain, std::nullopt, 0, beyondBound, clock));
}

TEST_F(DiskProbe, ADeadlinePassingMidWalkEndsTheCheckAsDeadline) {
  // Forty files of 10 bytes give the 400 bytes of the label, and more items than the twenty reads
  // the deadline allows.
  for (int i = 0; i < 40; ++i) {
    folder.writeFileOfSize("Src/Photos/f" + std::to_string(i), 10);
    folder.writeFileOfSize("Dest/Photos/f" + std::to_string(i), 10);
  }
  const auto destination =
      destinationAt(folder.path() / "Dest" / "Photos", folder.path() / "Src" / "Photos");
  clock.stepPerRead = 0.1;  // the deadline two seconds ahead passes after twenty reads
  EXPECT_EQ(check(finishedCopy("Copying 40 items to “Dest”", sizeLine(400)), destination),
            CheckResult::unproven(CheckMiss::deadline));

  // The same trees with time standing still prove complete, so the deadline was the sole cause of
  // the miss above.
  clock.stepPerRead = 0;
  EXPECT_EQ(check(finishedCopy("Copying 40 items to “Dest”", sizeLine(400)), destination),
            CheckResult::proof(TransferOutcome::complete));
}

// Here the target is the folder that received the copy, not the copied folder itself, so the check
// has to find the root among the items of Dest.
class RootSearchProbe : public DiskProbe {
 protected:
  CopyDestination destinationFolder(RootSearch search) const {
    return destinationAt(folder.path() / "Dest", std::nullopt, std::move(search));
  }
  const Transfer transfer = finishedCopy(kPhotosLabel, sizeLine(600));
};

TEST_F(RootSearchProbe, FindsTheOneNewFolderAndConfirmsItAfterAPause) {
  writePhotos("Dest");
  // The hidden folder is as new as Photos. If it were a candidate there would be two, and the root
  // would stay unknown.
  folder.writeFileOfSize("Dest/.hidden/big", 5000);
  EXPECT_EQ(check(transfer, destinationFolder(RootSearch::directory())),
            CheckResult::proof(TransferOutcome::complete));
  // Checked before the second search, since slept adds up over the whole test.
  EXPECT_DOUBLE_EQ(clock.slept, kSettlePause);

  const auto photos = urlOf(folder.path() / "Dest" / "Photos");
  EXPECT_EQ(check(transfer, destinationFolder(RootSearch::icons({photos}))),
            CheckResult::proof(TransferOutcome::complete));
}

// The tree would satisfy the total of 600, yet the miss is label and not noSource: the kind of
// label decides before any candidate does.
TEST_F(RootSearchProbe, NeedsACountLabel) {
  writePhotos("Dest");
  // A single-item label naming the folder itself passes the name gate.
  EXPECT_EQ(check(finishedCopy("Copying “Dest” to “Dest”", sizeLine(600)),
                  destinationFolder(RootSearch::directory())),
            CheckResult::unproven(CheckMiss::label));
}

TEST_F(RootSearchProbe, TwoNewFoldersLeaveTheRootUnknown) {
  writePhotos("Dest");
  // An empty folder is enough to make the choice ambiguous, even though Photos alone matches the
  // total. The same holds whether the candidates come from the directory or from a list of icons.
  folder.makeFolder("Dest/Other");
  const auto photos = urlOf(folder.path() / "Dest" / "Photos");
  const auto other = urlOf(folder.path() / "Dest" / "Other");
  EXPECT_EQ(check(transfer, destinationFolder(RootSearch::directory())),
            CheckResult::unproven(CheckMiss::noSource));
  EXPECT_EQ(check(transfer, destinationFolder(RootSearch::icons({photos, other}))),
            CheckResult::unproven(CheckMiss::noSource));

  // With a second gone at each read, the two-second deadline passes during the search. The check
  // then reports the deadline, not the ambiguity it would otherwise find.
  clock.stepPerRead = 1;
  EXPECT_EQ(check(transfer, destinationFolder(RootSearch::directory())),
            CheckResult::unproven(CheckMiss::deadline));
}

TEST_F(RootSearchProbe, ANewFileBesideTheFolderLeavesTheRootUnknown) {
  writePhotos("Dest");
  folder.writeFileOfSize("Dest/notes.txt", 1);
  EXPECT_EQ(check(transfer, destinationFolder(RootSearch::directory())),
            CheckResult::unproven(CheckMiss::noSource));
}

TEST_F(RootSearchProbe, GivesUpOnAFolderWithTooManyEntries) {
  writePhotos("Dest");
  // Together with Photos this makes one entry more than the bound.
  for (std::size_t i = 0; i < kMaxRootCandidates; ++i) {
    folder.writeFile("Dest/e" + std::to_string(i), "");
  }
  const auto destination = destinationFolder(RootSearch::directory());
  // The third argument is the earliest change time that counts as new; 0 lets every entry through,
  // so age plays no part in this refusal.
  EXPECT_FALSE(findRoot(destination, clock.now + 2, 0, clock).has_value());
  EXPECT_EQ(check(transfer, destination), CheckResult::unproven(CheckMiss::noSource));
}

TEST_F(RootSearchProbe, SkipsItemsOlderThanTheCopy) {
  writePhotos("Dest");
  const auto destination = destinationFolder(RootSearch::directory());
  const double ctime = linkStatus((folder.path() / "Dest" / "Photos").string())->changeTime;
  // One second on either side of the folder's change time shows the cut: a copy that began before
  // it accepts the folder, one that began after it does not.
  EXPECT_EQ(findRoot(destination, clock.now + 2, ctime - 1, clock),
            urlOf(folder.path() / "Dest" / "Photos"));
  EXPECT_FALSE(findRoot(destination, clock.now + 2, ctime + 1, clock).has_value());
}

TEST_F(RootSearchProbe, RequiresTheLargestCountSeen) {
  writePhotos("Dest");
  auto destination = destinationFolder(RootSearch::directory());
  // Six is more than the tree holds, so the root is refused although the label's own count of 3
  // and the total of 600 both fit.
  destination.maxRemaining = 6;  // the tree holds five items
  EXPECT_EQ(check(transfer, destination), CheckResult::unproven(CheckMiss::noSource));
}

TEST_F(RootSearchProbe, LeavesNoTimeForThePauseAsDeadline) {
  writePhotos("Dest");
  // The 0.2 seconds left are too short for the settling pause. That slept stays 0 shows the check
  // gives up before it starts to wait.
  EXPECT_EQ(checkFinished(transfer, clock.now + 0.2, destinationFolder(RootSearch::directory()),
                          clock, strings),
            CheckResult::unproven(CheckMiss::deadline));
  EXPECT_EQ(clock.slept, 0);
}

class QuickCopyProbe : public DiskProbe {
 protected:
  void SetUp() override {
    writePhotos("Src");
    writePhotos("Dest");
    // Read after all the writes, because adding an item to a folder moves its change time.
    changeTime = linkStatus(target().string())->changeTime;
  }
  fs::path source() const { return folder.path() / "Src" / "Photos"; }
  fs::path target() const { return folder.path() / "Dest" / "Photos"; }
  // Mixes two clocks: now is a wall-clock time to compare with change times, while the deadline is
  // an uptime.
  bool confirmed(double now, const CopyDestination& destination) const {
    return checkQuickCopy(now, clock.now + 2, destination, clock);
  }
  double changeTime = 0;
};

TEST_F(QuickCopyProbe, ConfirmsACopyThatChangedStatusWithinTenWholeSeconds) {
  const auto destination = destinationAt(target(), source());
  struct Case {
    double age;
    bool expected;
  };
  // The age is cut to whole seconds toward zero: 10.9 becomes 10 and passes, 11 does not, and -0.5
  // becomes 0 and passes, while -1 lies in the future. Rounding down would turn -0.5 into -1 and
  // refuse it.
  for (const auto& [age, expected] :
       {Case{0, true}, Case{-0.5, true}, Case{10.9, true}, Case{11, false}, Case{-1, false}}) {
    EXPECT_EQ(confirmed(changeTime + age, destination), expected) << "age " << age;
  }
}

TEST_F(QuickCopyProbe, RefusesAnIncompleteTargetOrAMismatchedSource) {
  // No source, the target as its own source, a source of another name, and a pair that does not
  // exist: none of them may confirm, although the age is 0 each time.
  EXPECT_FALSE(confirmed(changeTime, destinationAt(target())));
  EXPECT_FALSE(confirmed(changeTime, destinationAt(target(), target())));
  EXPECT_FALSE(confirmed(changeTime, destinationAt(target(), source() / "a")));
  EXPECT_FALSE(confirmed(changeTime, destinationAt(folder.path() / "Dest" / "Missing",
                                                   folder.path() / "Src" / "Missing")));

  // Removing a file changes the folder's change time, so it is read again below. The age stays 0,
  // and the missing file is what causes the refusal.
  fs::remove(target() / "a");
  EXPECT_FALSE(
      confirmed(linkStatus(target().string())->changeTime, destinationAt(target(), source())));
}

TEST(CheckMissText, RoundTripsEveryCase) {
  for (auto miss :
       {CheckMiss::label, CheckMiss::folder, CheckMiss::name, CheckMiss::size, CheckMiss::deadline,
        CheckMiss::sourceName, CheckMiss::sourceWalk, CheckMiss::total, CheckMiss::noSource,
        CheckMiss::stat, CheckMiss::notFile, CheckMiss::larger, CheckMiss::stale}) {
    EXPECT_EQ(checkMissFromString(toString(miss)), miss);
  }
  EXPECT_EQ(toString(CheckMiss::sourceWalk), "sourceWalk");
  // The text "none" stands for the absence of a miss and is not the name of one, so reading it
  // back gives no value.
  EXPECT_EQ(missText(std::nullopt), "none");
  EXPECT_FALSE(checkMissFromString("none").has_value());
}

}  // namespace
}  // namespace drovane
