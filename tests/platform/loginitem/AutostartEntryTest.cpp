/*
 * Tests the text of a desktop autostart entry in both directions: autostartEntryText writes it for
 * an executable path and parseAutostartEntry reads it back. Most checks are round trips, since
 * quoting is right when the parsed command holds the very path that went in. The last test also
 * hands the written entries to the external desktop-file-validate tool.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/loginitem/AutostartEntry.h"
#include "support/TemporaryFolder.h"

namespace drovane {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(AutostartEntry, AnEntryRunsTheExecutableAsALoginItemWhateverItsPathHolds) {
  for (const std::string path : {"/opt/Drovane/drovane", "/home/ana/My Apps/Drovane/drovane",
                                 "/home/o'neil/$HOME/a\"b/drovane", "/srv/back\\slash/100%/drovane",
                                 "/home/zoë/Programme/drovane", "/opt/a`b`;|&<>*?#()~/x"}) {
    const auto text = autostartEntryText(path);
    ASSERT_TRUE(text) << path;
    const auto entry = parseAutostartEntry(*text);
    ASSERT_TRUE(entry) << *text;
    // The path must come back as one argument: the space in "My Apps" may not split it, and
    // quotes, dollar signs, backslashes and per cent signs must survive both the writing and the
    // reading.
    EXPECT_THAT(entry->command, ElementsAre(path, std::string(kLaunchedAsLoginItemArgument)))
        << *text;
    EXPECT_FALSE(entry->switchedOff());
  }
}

TEST(AutostartEntry, PathsThatCannotStandInAnEntryAreRefused) {
  EXPECT_FALSE(autostartEntryText("drovane"));                    // relative
  EXPECT_FALSE(autostartEntryText("/opt/line\nbreak/drovane"));   // control character
  EXPECT_FALSE(autostartEntryText("/opt/\xff\xfe/drovane"));      // not UTF-8
  // These three bytes follow the pattern of a UTF-8 sequence but decode to U+D800, so checking
  // lead and continuation bytes alone would let them through.
  EXPECT_FALSE(autostartEntryText("/opt/\xed\xa0\x80/drovane"));  // an encoded surrogate
}

TEST(AutostartEntry, TheDesktopsSwitchOffIsReadAndCarriedOver) {
  const auto hidden = parseAutostartEntry("[Desktop Entry]\nExec=/x\nHidden=true\n");
  ASSERT_TRUE(hidden);
  EXPECT_TRUE(hidden->hidden);
  const auto disabled =
      parseAutostartEntry("[Desktop Entry]\nExec=/x\nX-GNOME-Autostart-enabled=false\n");
  ASSERT_TRUE(disabled);
  EXPECT_TRUE(disabled->autostartDisabled);

  // The second argument points to the entry being replaced. Its switch-off has to reach the new
  // text, or writing the entry again would undo what the user chose in the desktop's settings.
  const auto rewritten = autostartEntryText("/opt/drovane", &*hidden);
  ASSERT_TRUE(rewritten);
  EXPECT_THAT(*rewritten, HasSubstr("Hidden=true\n"));
  EXPECT_TRUE(parseAutostartEntry(*rewritten)->switchedOff());
}

TEST(AutostartEntry, OtherGroupsCommentsAndBrokenLinesDoNotCount) {
  // The foreign group comes first on purpose: if its keys counted, the entry would be hidden or
  // run /elsewhere. The Exec line also shows that spaces around the equals sign and at the end of
  // the line are dropped.
  const auto entry = parseAutostartEntry(
      "# written by hand\n[Desktop Action x]\nHidden=true\nExec=/elsewhere\n"
      "[Desktop Entry]\nnot a key line\nExec = \"/opt/my app/drovane\" --flag  \n"
      "Hidden=false\n");
  ASSERT_TRUE(entry);
  EXPECT_THAT(entry->command, ElementsAre("/opt/my app/drovane", "--flag"));
  EXPECT_FALSE(entry->switchedOff());

  EXPECT_FALSE(parseAutostartEntry("Exec=/x\n"));  // no group at all
  // Unlike a missing group, an unclosed quote still gives an entry, but one with an empty command.
  // Callers must therefore check command before taking its first element.
  EXPECT_TRUE(parseAutostartEntry("[Desktop Entry]\nExec=\"/open quote\n")->command.empty());
}

// The format's own checker accepts what we write, tricky paths included.
TEST(AutostartEntry, WrittenEntriesPassDesktopFileValidate) {
  // Without the tool the test fails and does not skip, so a machine that lacks it cannot pass
  // unnoticed.
  ASSERT_EQ(std::system("command -v desktop-file-validate >/dev/null 2>&1"), 0)
      << "desktop-file-validate is missing: ./dev setup installs desktop-file-utils";
  testing::TemporaryFolder folder;
  int index = 0;
  for (const std::string path :
       {"/opt/Drovane/drovane", "/home/a b/\"q\"/$x/100%/back\\slash/drovane",
        // A per cent sign, bare or quoted, is never a field code.
        "/opt/50%/drovane", "/opt/a b/50%/drovane", "/opt/%f/drovane", "/opt/a b/%u/drovane",
        "/opt/100%%/drovane", "/opt/Drovane/drovane%", "/opt/%/%/%"}) {
    const auto text = autostartEntryText(path);
    ASSERT_TRUE(text);
    // What a launcher runs is the path itself.
    const auto entry = parseAutostartEntry(*text);
    ASSERT_TRUE(entry) << *text;
    ASSERT_FALSE(entry->command.empty()) << *text;
    // Per cent signs are the hard part: "/opt/100%%/drovane" must keep both of its signs, and "%f"
    // must stay two plain characters.
    EXPECT_EQ(entry->command[0], path) << *text;
    const auto file = folder.writeFile("entry" + std::to_string(index++) + ".desktop", *text);
    // popen reads standard output alone, so standard error is joined to it to get the tool's
    // messages into the failure text.
    const std::string command = "desktop-file-validate '" + file.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    // The output is read to its end before this call, which waits for the tool and returns its
    // wait status; 0 means that it exited normally with code 0.
    const int status = ::pclose(pipe);
    EXPECT_EQ(status, 0) << output << "\n" << *text;
    EXPECT_THAT(output, ::testing::Not(HasSubstr("error"))) << *text;
  }
}

}  // namespace
}  // namespace drovane
