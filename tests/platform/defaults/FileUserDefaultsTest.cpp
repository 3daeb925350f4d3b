/*
 * Tests a defaults store kept in one property list file: what it reads, how it writes, and what it
 * does when the file is damaged, unreadable, locked or changed by others. The fixture opens any
 * number of independent stores on the same path, and a second store plays the part of another
 * process. Tests change values through one store and then check the disk directly, by decoding the
 * file, comparing inodes or listing the folder. Problems reach the tests through a report callback
 * and lastWriteError, while the values in memory stay usable.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <thread>

#include "platform/defaults/DefaultsPlist.h"
#include "platform/defaults/FileUserDefaults.h"
#include "platform/plist/PropertyList.h"
#include "support/TemporaryFolder.h"

namespace drovane {
namespace {

using ::testing::HasSubstr;
using ::testing::SizeIs;

// A file that cannot be opened reads as an empty string, so a missing file compares unequal to any
// expected content.
std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads the file without going through the store, so a fault in its memory cannot hide a wrong
// file.
std::optional<DefaultsDictionary> decodeDomain(const std::filesystem::path& file) {
  const auto text = readText(file);
  const auto plist =
      decodePropertyList({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  if (!plist) return std::nullopt;
  return domainFromPlist(*plist);
}

// Sorted because directory iteration has no fixed order.
std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Lowers the process's file-size limit for one scope, so that writes fail
// with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  // The limit holds for the whole process, not just this thread, so nothing else should be writing
  // files while one of these lives.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // The default action of SIGXFSZ ends the process; with the signal ignored, the write returns
    // an error instead.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    // Lowers the soft limit only. The hard limit stays as it was, so the destructor may raise the
    // soft one again without privileges.
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    // Put back after the limit, so that the default action cannot strike while the low limit still
    // holds.
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = SIG_DFL;
};

// The domain file and its writers' lock file: all a folder ever holds.
const std::vector<std::string> kDomainAndLock{"com.drovane.Drovane.plist",
                                              "com.drovane.Drovane.plist.lock"};

class FileUserDefaultsTest : public ::testing::Test {
 protected:
  // Each call makes a new store that loads the file afresh and shares no memory with the others,
  // but they all report into the same list.
  std::unique_ptr<FileUserDefaults> open() {
    return std::make_unique<FileUserDefaults>(
        file_, [this](std::string_view line) { reports_.emplace_back(line); });
  }

  testing::TemporaryFolder folder_;
  // The "prefs" folder does not exist at the start unless a test makes it. Initialised from
  // folder_, so it must stay declared after it.
  std::filesystem::path file_ = folder_.path() / "prefs" / "com.drovane.Drovane.plist";
  std::vector<std::string> reports_;
};

TEST_F(FileUserDefaultsTest, AMissingFileIsAnEmptyDomainAndTheFirstWriteCreatesItsFolders) {
  auto defaults = open();
  EXPECT_TRUE(defaults->storedValues().empty());
  // Opening and reading leave the disk alone; folders appear with the first write.
  EXPECT_FALSE(std::filesystem::exists(file_.parent_path()));

  defaults->set("finishSeconds", 10);
  EXPECT_EQ(decodeDomain(file_), (DefaultsDictionary{{"finishSeconds", DefaultsValue(10)}}));
  EXPECT_EQ(defaults->lastWriteError(), std::nullopt);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(FileUserDefaultsTest, WritesReplaceTheWholeFileAndLeaveNoTemporaryFileBehind) {
  auto defaults = open();
  defaults->set("displayMode", "ring");
  struct stat before {};
  ASSERT_EQ(::stat(file_.c_str(), &before), 0);

  defaults->set("hideWhenIdle", true);
  struct stat after {};
  ASSERT_EQ(::stat(file_.c_str(), &after), 0);
  // A new inode shows the file was replaced by rename, not rewritten in place.
  EXPECT_NE(before.st_ino, after.st_ino);

  defaults->remove("displayMode");
  EXPECT_EQ(decodeDomain(file_), (DefaultsDictionary{{"hideWhenIdle", DefaultsValue(true)}}));
  // The lock file stays after a write, so the folder holds exactly two entries; a leftover
  // temporary file would be a third.
  EXPECT_EQ(folderEntries(file_.parent_path()), kDomainAndLock);
  EXPECT_THAT(readText(file_), HasSubstr("<?xml"));
}

TEST_F(FileUserDefaultsTest, EveryKindOfValueSurvivesARestart) {
  // Includes values that are easily lost on the way: a boolean that could turn into a number, an
  // unsigned value beyond the signed 64-bit range, and NaN. NaN is not equal to itself as a
  // double, so the final comparison relies on DefaultsValue treating two NaNs as equal.
  const DefaultsDictionary values = {
      {"text", DefaultsValue("Grüße")},
      {"integer", DefaultsValue(std::int64_t{-42})},
      {"real", DefaultsValue(0.1)},
      {"flag", DefaultsValue(false)},
      {"date", DefaultsValue(DefaultsDate{721'692'800})},
      {"data", DefaultsValue(DefaultsData{0, 255, 7})},
      {"unsigned", DefaultsValue(DefaultsUnsigned{~0ull})},
      {"notANumber", DefaultsValue(std::numeric_limits<double>::quiet_NaN())},
      {"list", DefaultsValue(DefaultsArray{DefaultsValue(1), DefaultsValue("two")})},
      {"nested", DefaultsValue(DefaultsDictionary{{"inner", DefaultsValue(true)}})},
  };
  {
    auto defaults = open();
    for (const auto& [key, value] : values) defaults->set(key, value);
  }
  // Read by a new store, so the values come from the file and not from the writer's memory.
  EXPECT_EQ(open()->storedValues(), values);
}

TEST_F(FileUserDefaultsTest, AReloadPicksUpAnOutsideWriteAndNotifiesOnce) {
  auto running = open();
  running->set("displayMode", "bar");
  int notifications = 0;
  running->addObserver([&] { ++notifications; });

  // The store knows the version it wrote itself and does not take it for an outside change.
  EXPECT_FALSE(running->reloadIfChanged());
  open()->set("qaTrace", true);  // another process, e.g. the diagnostics tool

  EXPECT_EQ(running->boolValue("qaTrace"), std::nullopt);  // reads never touch the disk
  EXPECT_TRUE(running->reloadIfChanged());
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(running->boolValue("qaTrace"), true);
  EXPECT_EQ(running->stringValue("displayMode"), "bar");
  // The reload remembered the version it read, so asking again finds nothing new and does not
  // notify twice.
  EXPECT_FALSE(running->reloadIfChanged());
  EXPECT_EQ(notifications, 1);
}

TEST_F(FileUserDefaultsTest, AReloadThatChangesNoValueDoesNotNotify) {
  auto running = open();
  running->set("displayMode", "bar");
  int notifications = 0;
  running->addObserver([&] { ++notifications; });

  // Another process rewrites the file with the same contents: a new version on disk.
  ASSERT_TRUE(writeFileAtomically(file_, readText(file_)).stamp.has_value());
  // The file is a new version, but its values equal those in memory, so the result is false and
  // observers stay quiet.
  EXPECT_FALSE(running->reloadIfChanged());
  std::filesystem::remove(file_);
  EXPECT_TRUE(running->reloadIfChanged());  // a deleted file empties the domain
  EXPECT_TRUE(running->storedValues().empty());
  // The single notification belongs to the deletion, not to the identical rewrite.
  EXPECT_EQ(notifications, 1);
}

TEST_F(FileUserDefaultsTest, AWriteKeepsWhatAnotherProcessStoredMeanwhile) {
  auto running = open();
  running->set("displayMode", "bar");
  open()->set("qaTrace", true);

  // The store has not seen qaTrace yet. The write must merge its one change into what is on disk;
  // writing its memory out would drop the other process's key.
  running->set("hideWhenIdle", true);  // no reload in between
  EXPECT_EQ(decodeDomain(file_), (DefaultsDictionary{{"displayMode", DefaultsValue("bar")},
                                                     {"hideWhenIdle", DefaultsValue(true)},
                                                     {"qaTrace", DefaultsValue(true)}}));
}

TEST_F(FileUserDefaultsTest, ADamagedFileIsKeptAsideReportedOnceAndTheDomainStartsEmpty) {
  const std::string damaged = "<?xml version=\"1.0\"?><plist><dict><key>a</key>";
  folder_.writeFile("prefs/com.drovane.Drovane.plist", damaged);

  auto defaults = open();
  EXPECT_TRUE(defaults->storedValues().empty());
  ASSERT_THAT(reports_, SizeIs(1));
  EXPECT_THAT(reports_[0], HasSubstr("com.drovane.Drovane.plist.corrupt"));
  EXPECT_EQ(readText(corruptCopyPath(file_)), damaged);
  // The damaged file was moved, not copied, so the domain path is free and counts as an empty
  // domain from here on.
  EXPECT_FALSE(std::filesystem::exists(file_));

  EXPECT_FALSE(defaults->reloadIfChanged());
  defaults->set("showNotices", false);
  EXPECT_EQ(decodeDomain(file_), (DefaultsDictionary{{"showNotices", DefaultsValue(false)}}));
  EXPECT_EQ(readText(corruptCopyPath(file_)), damaged);
  // Neither the reload nor the write brings the old damage up again.
  EXPECT_THAT(reports_, SizeIs(1));
}

TEST_F(FileUserDefaultsTest, AFileWhoseTopLevelIsNotADictionaryCountsAsDamaged) {
  // This is well-formed XML that decodes, but its top level is an array, so the check goes beyond
  // syntax.
  folder_.writeFile("prefs/com.drovane.Drovane.plist",
                    encodeXmlPropertyList(PlistValue{PlistValue::Array{PlistValue{true}}}));
  auto defaults = open();
  EXPECT_TRUE(defaults->storedValues().empty());
  EXPECT_THAT(reports_, SizeIs(1));
  EXPECT_TRUE(std::filesystem::exists(corruptCopyPath(file_)));
}

TEST_F(FileUserDefaultsTest, AReloadMovesADamagedFileAsideOnlyWhenTheSameVersionIsSeenTwice) {
  auto running = open();
  running->set("displayMode", "ring");
  int notifications = 0;
  running->addObserver([&] { ++notifications; });

  // As a non-atomic editor leaves it halfway through writing.
  folder_.writeFile("prefs/com.drovane.Drovane.plist", "<?xml version=\"1.0\"?><pli");
  // On first sight a broken version may be a write still in progress: the values in memory stay,
  // nothing is moved, and nothing is reported.
  EXPECT_FALSE(running->reloadIfChanged());
  EXPECT_EQ(running->stringValue("displayMode"), "ring");
  EXPECT_TRUE(reports_.empty());

  // The file has not changed since the last look, so it now counts as damaged. It is moved aside,
  // the domain becomes empty, and that change is both reported and notified.
  EXPECT_TRUE(running->reloadIfChanged());
  EXPECT_TRUE(running->storedValues().empty());
  EXPECT_EQ(notifications, 1);
  EXPECT_THAT(reports_, SizeIs(1));
  EXPECT_TRUE(std::filesystem::exists(corruptCopyPath(file_)));
}

TEST_F(FileUserDefaultsTest, AHalfWrittenFileThatIsCompletedInTimeIsSimplyReloaded) {
  auto running = open();
  folder_.writeFile("prefs/com.drovane.Drovane.plist", "<?xml version=\"1.0\"?><pli");
  EXPECT_FALSE(running->reloadIfChanged());

  // The completed text is a different version from the broken one seen before, so it is judged
  // anew and loads as usual.
  folder_.writeFile("prefs/com.drovane.Drovane.plist",
                    encodeXmlPropertyList(domainToPlist({{"qaTrace", DefaultsValue(true)}})));
  EXPECT_TRUE(running->reloadIfChanged());
  EXPECT_EQ(running->boolValue("qaTrace"), true);
  EXPECT_TRUE(reports_.empty());
  EXPECT_FALSE(std::filesystem::exists(corruptCopyPath(file_)));
}

TEST_F(FileUserDefaultsTest, AFailedWriteKeepsTheValueInMemoryLeavesNoTraceAndIsRetried) {
  auto defaults = open();
  defaults->set("displayMode", "bar");
  const auto before = readText(file_);
  {
    // A tiny file-size limit makes the write of the temporary file fail halfway.
    FileSizeLimit limit(16);
    // Sixteen bytes do not even hold the XML declaration, so the temporary file cannot be
    // completed and the rename must not happen. The limit is lifted at the end of this scope,
    // before the checks.
    defaults->set("displayMode", "ring");
  }
  EXPECT_EQ(defaults->stringValue("displayMode"), "ring");
  ASSERT_TRUE(defaults->lastWriteError().has_value());
  EXPECT_THAT(reports_, SizeIs(1));
  // The previous content survives because the failure hits the temporary file, and the listing
  // below shows that this file was removed as well.
  EXPECT_EQ(readText(file_), before);
  EXPECT_EQ(folderEntries(file_.parent_path()), kDomainAndLock);

  defaults->set("displayMode", "ring");  // unchanged in memory, but the file was behind
  EXPECT_EQ(defaults->lastWriteError(), std::nullopt);
  // Setting an equal value normally writes nothing; after a failed write it must still go to disk,
  // or the file would stay on "bar".
  EXPECT_EQ(decodeDomain(file_), (DefaultsDictionary{{"displayMode", DefaultsValue("ring")}}));
}

TEST_F(FileUserDefaultsTest, AnUnchangedWriteDoesNotTouchTheFile) {
  auto defaults = open();
  defaults->set("displayMode", "bar");
  struct stat before {};
  ASSERT_EQ(::stat(file_.c_str(), &before), 0);
  defaults->set("displayMode", "bar");
  // Removing a key that is not there is also no change, so the inode must stay the same after both
  // calls.
  defaults->remove("absent");
  struct stat after {};
  ASSERT_EQ(::stat(file_.c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
}

// Overwrites, because the loop that calls this puts one fixture after another at the same path.
void copyFixture(std::string_view relative, const std::filesystem::path& to) {
  std::filesystem::create_directories(to.parent_path());
  std::filesystem::copy_file(testing::fixturePath(relative), to,
                             std::filesystem::copy_options::overwrite_existing);
}

TEST_F(FileUserDefaultsTest, ChangingOneKeyLeavesEveryOtherValueAsAnotherProgramWroteIt) {
  for (const std::string_view fixture :
       {"PropertyLists/every-kind.binary.plist", "PropertyLists/every-kind.xml.plist",
        "PropertyLists/every-kind.utf16le.xml.plist"}) {
    copyFixture(fixture, file_);
    // Taken before the write, as the reference for what must be left unchanged.
    const auto original = decodeDomain(file_);
    ASSERT_TRUE(original) << fixture;
    // A short-lived store: it loads the foreign file, changes one key and is gone, so the checks
    // below see just the disk.
    open()->set("qaTrace", true);

    auto expected = *original;
    expected["qaTrace"] = DefaultsValue(true);
    EXPECT_EQ(decodeDomain(file_), expected) << fixture;
    EXPECT_EQ(open()->storedValues(), expected) << fixture;
    // The file keeps its encoding (UTF-16 XML is written back as UTF-8).
    const bool binary = fixture.find("binary") != std::string_view::npos;
    // Binary property lists begin with these eight characters. The test is an equality, so a
    // binary file turned into XML fails, and so does the reverse.
    EXPECT_EQ(readText(file_).starts_with("bplist00"), binary) << fixture;
    EXPECT_TRUE(reports_.empty()) << fixture;
  }
}

TEST_F(FileUserDefaultsTest, ADomainIsWrittenInTheEncodingItsValuesNeed) {
  auto defaults = open();
  defaults->set("flag", true);
  EXPECT_THAT(readText(file_), HasSubstr("<?xml"));
  const DefaultsValue set(DefaultsSet{{DefaultsValue(1), DefaultsValue(DefaultsUid{3})}});
  defaults->set("set", set);
  // Adding the set switches the whole file from XML to binary, and the flag stored earlier moves
  // along with it.
  EXPECT_TRUE(readText(file_).starts_with("bplist00"));
  EXPECT_EQ(open()->storedValues(),
            (DefaultsDictionary{{"flag", DefaultsValue(true)}, {"set", set}}));

  // An integer beyond 128 bits fits XML only, the set binary only: that
  // write fails as any other, and nothing on disk changes.
  const auto before = readText(file_);
  // A one followed by forty zeros is 10^40, above 2^128, which is about 3.4 × 10^38. With the set
  // also present, no single encoding can hold both values.
  defaults->set("wide", DefaultsWideInteger{"1" + std::string(40, '0')});
  EXPECT_TRUE(defaults->lastWriteError());
  EXPECT_EQ(readText(file_), before);
  EXPECT_THAT(reports_, SizeIs(1));
  // Without the set, XML can hold everything again. This write also brings along the wide integer
  // that had been kept in memory since the failed attempt.
  defaults->remove("set");
  EXPECT_EQ(defaults->lastWriteError(), std::nullopt);
  EXPECT_THAT(readText(file_), HasSubstr("<integer>1" + std::string(40, '0') + "</integer>"));
}

TEST_F(FileUserDefaultsTest, ConcurrentWritersInSeveralProcessesKeepEveryKey) {
  // Each writer opens the domain on its own, as separate processes do; the
  // lock file serialises their read-merge-rename.
  constexpr int kWriters = 20;
  std::vector<std::thread> writers;
  for (int i = 0; i < kWriters; ++i) {
    // The index is captured by value, since the loop variable moves on while the threads run.
    writers.emplace_back([this, i] {
      // The long wait lets twenty writers queue for one lock; a writer that gave up would leave
      // its key out of the file and fail the count below.
      FileUserDefaults writer(
          file_, [](std::string_view) {}, std::chrono::seconds(30));
      writer.set("key" + std::to_string(i), "v" + std::to_string(i));
    });
  }
  // The file is read only after the last writer has finished, so a missing key means a lost update
  // and not a late one.
  for (auto& writer : writers) writer.join();
  const auto stored = open()->storedValues();
  EXPECT_THAT(stored, SizeIs(kWriters));
  for (int i = 0; i < kWriters; ++i) {
    EXPECT_EQ(stored.count("key" + std::to_string(i)), 1u) << i;
  }
}

TEST_F(FileUserDefaultsTest, AWriteThatCannotTakeTheLockIsReportedKeptInMemoryAndRetried) {
  // A wait of 20 milliseconds keeps the test short, as the lock below is not released while the
  // store is trying to take it.
  FileUserDefaults defaults(
      file_, [this](std::string_view line) { reports_.emplace_back(line); },
      std::chrono::milliseconds(20));
  defaults.set("displayMode", "bar");
  {
    // Held by the test itself and released at the end of the scope. The zero wait is enough
    // because no other writer is active, and the assertion makes sure the lock was really taken.
    const auto held = lockDomainFile(file_, std::chrono::milliseconds(0));
    ASSERT_TRUE(held.lock);
    defaults.set("displayMode", "ring");
  }
  EXPECT_EQ(defaults.stringValue("displayMode"), "ring");
  ASSERT_TRUE(defaults.lastWriteError());
  EXPECT_THAT(*defaults.lastWriteError(), HasSubstr("lock"));
  EXPECT_THAT(reports_, SizeIs(1));
  // Without the lock nothing is written, so the file keeps the earlier value while memory has the
  // new one.
  EXPECT_EQ(decodeDomain(file_), (DefaultsDictionary{{"displayMode", DefaultsValue("bar")}}));

  defaults.set("displayMode", "ring");  // unchanged in memory, but the file was behind
  EXPECT_EQ(defaults.lastWriteError(), std::nullopt);
  EXPECT_EQ(decodeDomain(file_), (DefaultsDictionary{{"displayMode", DefaultsValue("ring")}}));
}

TEST_F(FileUserDefaultsTest, APathThatCannotBeReadIsReportedOnceLeftInPlaceAndNeverReplaced) {
  // A FIFO exists and can be examined, but opening one for reading normally blocks until a writer
  // appears.
  const auto fifo = [](const std::filesystem::path& path) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  };
  const auto folder = [](const std::filesystem::path& path) {
    std::filesystem::create_directory(path);
  };
  // The two lambdas have different types; wrapping them in std::function lets one loop run the
  // same steps for a FIFO and for a folder.
  for (const auto& make : {std::function<void(const std::filesystem::path&)>(fifo),
                           std::function<void(const std::filesystem::path&)>(folder)}) {
    // The second round starts from an empty folder, without the domain and lock files left by the
    // first.
    std::filesystem::remove_all(file_.parent_path());
    std::filesystem::create_directories(file_.parent_path());
    reports_.clear();
    make(file_);
    // Remembered to show later that a failed write did not replace the entry with a regular file.
    const auto type = std::filesystem::status(file_).type();

    auto defaults = open();  // would hang on a FIFO if it opened blocking
    EXPECT_TRUE(defaults->storedValues().empty());
    ASSERT_THAT(reports_, SizeIs(1));
    EXPECT_FALSE(defaults->reloadIfChanged());
    // The write fails but the value stays readable in memory. The cause was reported when the
    // store was opened, so the count remains at one.
    defaults->set("displayMode", "bar");
    EXPECT_EQ(defaults->stringValue("displayMode"), "bar");
    EXPECT_TRUE(defaults->lastWriteError());
    EXPECT_THAT(reports_, SizeIs(1));
    EXPECT_EQ(std::filesystem::status(file_).type(), type);
    // Being unreadable is not the same as being damaged, so nothing is moved aside.
    EXPECT_FALSE(std::filesystem::exists(corruptCopyPath(file_)));

    // Once it is gone, the next write stores everything kept in memory.
    std::filesystem::remove(file_);
    // Both keys reach the file although just one is set here, because displayMode was still
    // waiting from the failed write.
    defaults->set("hideWhenIdle", true);
    EXPECT_EQ(defaults->lastWriteError(), std::nullopt);
    EXPECT_EQ(decodeDomain(file_), (DefaultsDictionary{{"displayMode", DefaultsValue("bar")},
                                                       {"hideWhenIdle", DefaultsValue(true)}}));
  }
}

// The first name is taken by a file and the second by a folder, so the search goes on to
// ".corrupt-3" and leaves both as they were.
TEST_F(FileUserDefaultsTest, ADamagedFileNeverReplacesAnEarlierCopyOrWhatStandsInItsPlace) {
  folder_.writeFile("prefs/com.drovane.Drovane.plist.corrupt", "first damaged version");
  folder_.makeFolder("prefs/com.drovane.Drovane.plist.corrupt-2");
  folder_.writeFile("prefs/com.drovane.Drovane.plist", "second damaged version");

  // Opening alone moves the file; the store is discarded at once and no write is needed.
  open();
  EXPECT_EQ(readText(corruptCopyPath(file_)), "first damaged version");
  EXPECT_TRUE(std::filesystem::is_directory(file_.string() + ".corrupt-2"));
  EXPECT_EQ(readText(file_.string() + ".corrupt-3"), "second damaged version");
  ASSERT_THAT(reports_, SizeIs(1));
  // The report must give the name really used, or the user would look at the older copy.
  EXPECT_THAT(reports_[0], HasSubstr(".corrupt-3"));
}

}  // namespace
}  // namespace drovane
