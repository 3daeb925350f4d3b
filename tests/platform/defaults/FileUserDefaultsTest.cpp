#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>

#include "platform/defaults/DefaultsPlist.h"
#include "platform/defaults/FileUserDefaults.h"
#include "platform/plist/PropertyList.h"
#include "support/TemporaryFolder.h"

namespace drovane {
namespace {

using ::testing::HasSubstr;
using ::testing::SizeIs;

std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<DefaultsDictionary> decodeDomain(const std::filesystem::path& file) {
  const auto text = readText(file);
  const auto plist =
      decodePropertyList({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  if (!plist) return std::nullopt;
  return domainFromPlist(*plist);
}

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
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = SIG_DFL;
};

class FileUserDefaultsTest : public ::testing::Test {
 protected:
  std::unique_ptr<FileUserDefaults> open() {
    return std::make_unique<FileUserDefaults>(
        file_, [this](std::string_view line) { reports_.emplace_back(line); });
  }

  testing::TemporaryFolder folder_;
  std::filesystem::path file_ = folder_.path() / "prefs" / "com.drovane.Drovane.plist";
  std::vector<std::string> reports_;
};

TEST_F(FileUserDefaultsTest, AMissingFileIsAnEmptyDomainAndTheFirstWriteCreatesItsFolders) {
  auto defaults = open();
  EXPECT_TRUE(defaults->storedValues().empty());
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
  EXPECT_EQ(folderEntries(file_.parent_path()),
            std::vector<std::string>{"com.drovane.Drovane.plist"});
  EXPECT_THAT(readText(file_), HasSubstr("<?xml"));
}

TEST_F(FileUserDefaultsTest, EveryKindOfValueSurvivesARestart) {
  const DefaultsDictionary values = {
      {"text", DefaultsValue("Grüße")},
      {"integer", DefaultsValue(std::int64_t{-42})},
      {"real", DefaultsValue(0.1)},
      {"flag", DefaultsValue(false)},
      {"date", DefaultsValue(DefaultsDate{1700000000})},
      {"data", DefaultsValue(DefaultsData{0, 255, 7})},
      {"list", DefaultsValue(DefaultsArray{DefaultsValue(1), DefaultsValue("two")})},
      {"nested", DefaultsValue(DefaultsDictionary{{"inner", DefaultsValue(true)}})},
  };
  {
    auto defaults = open();
    for (const auto& [key, value] : values) defaults->set(key, value);
  }
  EXPECT_EQ(open()->storedValues(), values);
}

TEST_F(FileUserDefaultsTest, AReloadPicksUpAnOutsideWriteAndNotifiesOnce) {
  auto running = open();
  running->set("displayMode", "bar");
  int notifications = 0;
  running->addObserver([&] { ++notifications; });

  EXPECT_FALSE(running->reloadIfChanged());
  open()->set("qaTrace", true);  // another process, e.g. the diagnostics tool

  EXPECT_EQ(running->boolValue("qaTrace"), std::nullopt);  // reads never touch the disk
  EXPECT_TRUE(running->reloadIfChanged());
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(running->boolValue("qaTrace"), true);
  EXPECT_EQ(running->stringValue("displayMode"), "bar");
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
  EXPECT_FALSE(running->reloadIfChanged());
  std::filesystem::remove(file_);
  EXPECT_TRUE(running->reloadIfChanged());  // a deleted file empties the domain
  EXPECT_TRUE(running->storedValues().empty());
  EXPECT_EQ(notifications, 1);
}

TEST_F(FileUserDefaultsTest, AWriteKeepsWhatAnotherProcessStoredMeanwhile) {
  auto running = open();
  running->set("displayMode", "bar");
  open()->set("qaTrace", true);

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
  EXPECT_FALSE(std::filesystem::exists(file_));

  EXPECT_FALSE(defaults->reloadIfChanged());
  defaults->set("showNotices", false);
  EXPECT_EQ(decodeDomain(file_), (DefaultsDictionary{{"showNotices", DefaultsValue(false)}}));
  EXPECT_EQ(readText(corruptCopyPath(file_)), damaged);
  EXPECT_THAT(reports_, SizeIs(1));
}

TEST_F(FileUserDefaultsTest, AFileWhoseTopLevelIsNotADictionaryCountsAsDamaged) {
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
  EXPECT_FALSE(running->reloadIfChanged());
  EXPECT_EQ(running->stringValue("displayMode"), "ring");
  EXPECT_TRUE(reports_.empty());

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
    defaults->set("displayMode", "ring");
  }
  EXPECT_EQ(defaults->stringValue("displayMode"), "ring");
  ASSERT_TRUE(defaults->lastWriteError().has_value());
  EXPECT_THAT(reports_, SizeIs(1));
  EXPECT_EQ(readText(file_), before);
  EXPECT_EQ(folderEntries(file_.parent_path()),
            std::vector<std::string>{"com.drovane.Drovane.plist"});

  defaults->set("displayMode", "ring");  // unchanged in memory, but the file was behind
  EXPECT_EQ(defaults->lastWriteError(), std::nullopt);
  EXPECT_EQ(decodeDomain(file_), (DefaultsDictionary{{"displayMode", DefaultsValue("ring")}}));
}

TEST_F(FileUserDefaultsTest, AnUnchangedWriteDoesNotTouchTheFile) {
  auto defaults = open();
  defaults->set("displayMode", "bar");
  struct stat before {};
  ASSERT_EQ(::stat(file_.c_str(), &before), 0);
  defaults->set("displayMode", "bar");
  defaults->remove("absent");
  struct stat after {};
  ASSERT_EQ(::stat(file_.c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
}

}  // namespace
}  // namespace drovane
