/*
 * Tests the login item service that keeps its state as a desktop entry in an autostart folder. The
 * file is the only record: status reads it, registerItem writes it and unregisterItem removes it,
 * so the tests prepare or inspect the file directly. Both changing calls return an optional error,
 * which makes an empty result, read as false, the sign of success.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/loginitem/XdgAutostartService.h"
#include "support/TemporaryFolder.h"

namespace drovane {
namespace {

using ::testing::HasSubstr;

constexpr const char* kExecutable = "/opt/Drovane/drovane";

std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Reads through stream buffer iterators, which skip no white space, so line ends can be compared
  // exactly. A file that cannot be opened gives an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Fixture {
  testing::TemporaryFolder home;
  int opened = 0;
  // Declared after home and opened because its settings take the folder's path and a callback that
  // counts in opened. The autostart folder itself is not created here; registering has to make it.
  XdgAutostartService service{
      {home.path() / "autostart", "com.drovane.Drovane", kExecutable, [this] { ++opened; }}};
};

TEST(XdgAutostartService, StatusFollowsTheEntryOnDisk) {
  struct Case {
    const char* entry;  // null: no file
    int status;
  };
  // The entry counts as ours only when its Exec names this executable, so one for another copy
  // reads as not registered. An entry that is ours but switched off by either key reads as waiting
  // for approval.
  const Case cases[] = {
      {nullptr, kLoginItemNotRegistered},
      {"[Desktop Entry]\nType=Application\nExec=/opt/Drovane/drovane --launched-as=login-item\n",
       kLoginItemEnabled},
      {"[Desktop Entry]\nExec=/opt/Drovane/drovane\nHidden=true\n", kLoginItemRequiresApproval},
      {"[Desktop Entry]\nExec=/opt/Drovane/drovane\nX-GNOME-Autostart-enabled=false\n",
       kLoginItemRequiresApproval},
      {"[Desktop Entry]\nExec=/Volumes/Drovane/drovane\n",
       kLoginItemNotRegistered},                                     // another copy
      {"[Desktop Entry]\nName=Drovane\n", kLoginItemNotRegistered},  // no Exec
      {"\x00\x01 binary junk", kLoginItemNotRegistered},
  };
  for (const Case& c : cases) {
    Fixture f;
    // The file name is the identifier from the settings with ".desktop" added, and must match the
    // one the service looks for.
    if (c.entry != nullptr) f.home.writeFile("autostart/com.drovane.Drovane.desktop", c.entry);
    EXPECT_EQ(f.service.status(), c.status) << (c.entry ? c.entry : "(none)");
  }
}

TEST(XdgAutostartService, RegisteringWritesTheEntryAndUnregisteringRemovesIt) {
  Fixture f;
  EXPECT_FALSE(f.service.registerItem());
  EXPECT_EQ(f.service.status(), kLoginItemEnabled);
  const std::string text = readText(f.service.entryPath());
  // This path needs no quoting, so it stands in the line as it is, followed by the argument that
  // marks a launch at login.
  EXPECT_THAT(text, HasSubstr("Exec=/opt/Drovane/drovane --launched-as=login-item\n"));
  // Only the entry itself is in the folder: the atomic write leaves no temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.home.path() / "autostart"),
                          std::filesystem::directory_iterator{}),
            1);

  EXPECT_FALSE(f.service.unregisterItem());
  EXPECT_EQ(f.service.status(), kLoginItemNotRegistered);
  EXPECT_FALSE(std::filesystem::exists(f.service.entryPath()));
}

TEST(XdgAutostartService, RegisteringAgainKeepsTheDesktopsSwitchOff) {
  Fixture f;
  // The old entry names another place and is switched off, so registering has to replace the path
  // and keep the switch.
  f.home.writeFile("autostart/com.drovane.Drovane.desktop",
                   "[Desktop Entry]\nExec=/old/place/drovane\nHidden=true\n");
  EXPECT_FALSE(f.service.registerItem());
  // This one status checks both: with the old path the entry would belong to another copy, and
  // without Hidden it would read as enabled.
  EXPECT_EQ(f.service.status(), kLoginItemRequiresApproval);
}

TEST(XdgAutostartService, AFolderThatCannotBeChangedFailsWithTheReason) {
  testing::TemporaryFolder home;
  // A file where the folder should be: neither the folder nor the entry can be made.
  home.writeFile("autostart", "not a folder");
  XdgAutostartService blocked({home.path() / "autostart", "com.drovane.Drovane", kExecutable, {}});
  const auto error = blocked.registerItem();
  ASSERT_TRUE(error);
  EXPECT_FALSE(error->localizedDescription.empty());
  // A failed registration must leave a readable state, and a file in the folder's place counts as
  // no entry.
  EXPECT_EQ(blocked.status(), kLoginItemNotRegistered);

  // An entry that is a non-empty folder cannot be removed.
  Fixture f;
  // Writing a file below the entry's name turns the entry itself into a folder with something in
  // it.
  f.home.writeFile("autostart/com.drovane.Drovane.desktop/inside", "x");
  // An error is the expected answer here; deleting the folder with its contents would make this
  // check fail.
  EXPECT_TRUE(f.service.unregisterItem());
}

TEST(XdgAutostartService, AnExecutablePathTheFormatCannotHoldIsNotRegistered) {
  testing::TemporaryFolder home;
  XdgAutostartService service(
      {home.path() / "autostart", "com.drovane.Drovane", "/opt/bad\npath/drovane", {}});
  const auto error = service.registerItem();
  ASSERT_TRUE(error);
  // The text shows that the refusal comes from the entry format and not from the disk, and the
  // next check that nothing was created before it.
  EXPECT_THAT(error->localizedDescription, HasSubstr("cannot be written"));
  EXPECT_FALSE(std::filesystem::exists(service.entryPath()));
}

TEST(XdgAutostartService, OpeningTheSettingsPaneCallsThrough) {
  Fixture f;
  f.service.openLoginItemsSettings();
  EXPECT_EQ(f.opened, 1);
}

}  // namespace
}  // namespace drovane
