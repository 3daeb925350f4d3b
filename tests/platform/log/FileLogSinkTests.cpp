/*
 * Tests the log sink against real files in a temporary folder, then the choice of the default log
 * folder. open yields a sink or null, and write appends one line per record. When the next line
 * would pass the cap, the current file becomes the one at previousPath and a fresh one is started.
 * The first test goes through a Logger; the ones about size hand records straight to the sink to
 * control the length of each line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/log/FileLogSink.h"
#include "platform/log/Logger.h"
#include "support/TemporaryFolder.h"

namespace drovane {
namespace {

using ::testing::HasSubstr;
using ::testing::Optional;

// A file that cannot be opened reads as empty text rather than as an error.
std::string contents(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

// Counts line ends, so a last line without its newline is not counted.
std::size_t lineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

LogRecord recordOf(std::string message) {
  return LogRecord{"com.drovane.Drovane", "Finish", LogLevel::info, std::move(message)};
}

class FileLogSinkTest : public ::testing::Test {
 protected:
  // Neither state nor drovane exists when a test starts, so opening this path makes the sink
  // create both.
  std::filesystem::path file() const { return folder.path() / "state" / "drovane" / "drovane.log"; }

  testing::TemporaryFolder folder;
};

TEST_F(FileLogSinkTest, CreatesItsFolderAndAppendsLinesReadableByItsOwnerOnly) {
  auto sink = FileLogSink::open(file());
  ASSERT_NE(sink, nullptr);
  Logger log("com.drovane.Drovane", "Finish", {sink});
  log.info("quick id=%{public}s", "Q1");
  log.info("quick id=%{public}s", "Q2");

  // Read while the sink is still open: lines must be in the file once the log call returns, not
  // only when the sink is closed.
  const std::string text = contents(file());
  EXPECT_EQ(lineCount(text), 2u);
  EXPECT_THAT(text, HasSubstr("com.drovane.Drovane[Finish] info: quick id=Q2\n"));
  struct stat status {};
  ASSERT_EQ(::stat(file().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(file().parent_path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(FileLogSinkTest, RotatesAtTheCapAndKeepsOneOlderFile) {
  // At about 120 bytes a line, three lines fit and a fourth would pass 400, so the 40 lines rotate
  // many times.
  constexpr std::size_t kCap = 400;
  auto sink = FileLogSink::open(file(), kCap);
  ASSERT_NE(sink, nullptr);
  const std::string lineText(60, 'x');  // about 120 bytes per line with its prefix

  int written = 0;
  std::string firstOld;
  while (written < 40) {
    sink->write(recordOf(lineText + std::to_string(written++)));
    // Checked after every write, so the rotation has to come before the line that would pass the
    // cap, not after it.
    ASSERT_LE(std::filesystem::file_size(file()), kCap);
    // Keeps the contents of the first rotated file, because later rotations replace it.
    if (firstOld.empty() && std::filesystem::exists(sink->previousPath())) {
      firstOld = contents(sink->previousPath());
    }
  }
  EXPECT_THAT(firstOld, HasSubstr(lineText + "0\n"));
  const std::string previous = contents(sink->previousPath());
  EXPECT_LE(previous.size(), kCap);
  EXPECT_THAT(previous, ::testing::Not(HasSubstr(lineText + "0\n")));
  EXPECT_THAT(contents(file()), HasSubstr(lineText + "39\n"));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(file().parent_path())) {
    ++files;
  }
  // The current file and the previous one; older ones do not pile up.
  EXPECT_EQ(files, 2u);
}

TEST_F(FileLogSinkTest, ReopeningContinuesFromTheExistingSize) {
  // One line fits, but the two messages alone make 300 bytes before prefixes and newlines. A
  // reopened sink that counted from zero would append the second line instead of rotating.
  constexpr std::size_t kCap = 300;
  {
    auto sink = FileLogSink::open(file(), kCap);
    ASSERT_NE(sink, nullptr);
    sink->write(recordOf(std::string(150, 'a')));
  }
  auto reopened = FileLogSink::open(file(), kCap);
  ASSERT_NE(reopened, nullptr);
  reopened->write(recordOf(std::string(150, 'b')));

  EXPECT_THAT(contents(reopened->previousPath()), HasSubstr(std::string(150, 'a')));
  EXPECT_EQ(lineCount(contents(file())), 1u);
}

TEST_F(FileLogSinkTest, ALineLongerThanTheCapIsCutToFit) {
  constexpr std::size_t kCap = 200;
  auto sink = FileLogSink::open(file(), kCap);
  ASSERT_NE(sink, nullptr);
  sink->write(recordOf(std::string(1000, 'z')));
  const std::string text = contents(file());
  // The cut leaves room for the newline: 199 bytes of prefix and message, then the line end as
  // byte 200.
  EXPECT_EQ(text.size(), kCap);
  EXPECT_EQ(text.back(), '\n');
}

TEST_F(FileLogSinkTest, RecreatesTheFileWhenItsFolderIsRemoved) {
  auto sink = FileLogSink::open(file(), 1000);
  ASSERT_NE(sink, nullptr);
  std::filesystem::remove_all(file().parent_path());
  sink->write(recordOf(std::string(600, 'a')));
  // Together the messages take at least 1200 bytes against a cap of 1000, so this write has to
  // rotate.
  sink->write(recordOf(std::string(600, 'b')));  // rotation puts a fresh file in place
  EXPECT_THAT(contents(file()), HasSubstr(std::string(600, 'b')));
}

TEST_F(FileLogSinkTest, OpeningFailsCleanlyWhereNoFileCanBeMade) {
  // A regular file stands where the path needs a folder, so the folder cannot be created and open
  // reports that with null.
  folder.writeFile("blocker", "a file where a folder should be");
  EXPECT_EQ(FileLogSink::open(folder.path() / "blocker" / "drovane.log"), nullptr);
  EXPECT_EQ(FileLogSink::open(""), nullptr);
}

TEST_F(FileLogSinkTest, RefusesToFollowALinkPlantedAtTheLogPath) {
  const std::filesystem::path target = folder.writeFile("elsewhere.txt", "keep");
  std::filesystem::create_directories(file().parent_path());
  std::filesystem::create_symlink(target, file());
  EXPECT_EQ(FileLogSink::open(file()), nullptr);
  // The null result alone would not show that the link's target was left untouched.
  EXPECT_EQ(contents(target), "keep");
}

TEST_F(FileLogSinkTest, DefaultFileLivesInTheStateFolder) {
  const char* saved = std::getenv("XDG_STATE_HOME");
  // Copied into a string because the pointer from getenv may no longer be valid once setenv
  // changes the variable.
  const std::optional<std::string> previous =
      saved ? std::optional<std::string>(saved) : std::nullopt;
  ::setenv("XDG_STATE_HOME", (folder.path() / "state").c_str(), 1);
  const auto sink = openDefaultLogFile();
  // The environment is restored before the assertions: a failing ASSERT returns at once and would
  // leave the changed variable to later tests.
  if (previous) {
    ::setenv("XDG_STATE_HOME", previous->c_str(), 1);
  } else {
    ::unsetenv("XDG_STATE_HOME");
  }
  ASSERT_NE(sink, nullptr);
  EXPECT_EQ(sink->path(), file());
}

// Null stands for an unset variable, and an expected nullopt means that no folder can be derived.
struct FolderCase {
  const char* xdgStateHome;
  const char* home;
  std::optional<std::string> expected;

  // GoogleTest finds this by name lookup and uses it to show the parameter of a case.
  friend void PrintTo(const FolderCase& c, std::ostream* out) {
    const auto variable = [out](const char* name, const char* value) {
      *out << name;
      // Streaming a null char pointer is undefined, so an unset variable is written as a word
      // instead.
      if (value) {
        *out << " \"" << value << '"';
      } else {
        *out << " unset";
      }
    };
    variable("XDG_STATE_HOME", c.xdgStateHome);
    *out << ", ";
    variable("HOME", c.home);
  }
};

class LogFolderCases : public ::testing::TestWithParam<FolderCase> {};

TEST_P(LogFolderCases, FollowsTheBaseDirectoryConvention) {
  const std::optional<std::filesystem::path> folder =
      logFolderFor(GetParam().xdgStateHome, GetParam().home);
  if (GetParam().expected) {
    EXPECT_THAT(folder, Optional(std::filesystem::path(*GetParam().expected)));
  } else {
    EXPECT_EQ(folder, std::nullopt);
  }
}

// XDG_STATE_HOME counts only when absolute: "relative/state" falls back to .local/state under
// HOME. HOME has to be absolute too, or there is no result.
INSTANTIATE_TEST_SUITE_P(
    Environment, LogFolderCases,
    ::testing::Values(FolderCase{"/state", "/home/u", "/state/drovane"},
                      FolderCase{nullptr, "/home/u", "/home/u/.local/state/drovane"},
                      FolderCase{"", "/home/u", "/home/u/.local/state/drovane"},
                      FolderCase{"relative/state", "/home/u", "/home/u/.local/state/drovane"},
                      FolderCase{nullptr, "relative", std::nullopt},
                      FolderCase{nullptr, nullptr, std::nullopt}));

}  // namespace
}  // namespace drovane
