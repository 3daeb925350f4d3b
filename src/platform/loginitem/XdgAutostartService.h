#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/loginitem/AutostartEntry.h"
#include "platform/loginitem/MainAppService.h"

namespace drovane {

// The login item as an XDG autostart entry: "<folder>/<bundle id>.desktop",
// whose Exec runs the application with kLaunchedAsLoginItemArgument.
//
// Status: kLoginItemEnabled when our entry is there and switched on;
// kLoginItemRequiresApproval when it is there but the desktop has switched
// it off (Hidden=true or X-GNOME-Autostart-enabled=false): the user turns it
// back on in the desktop's settings; kLoginItemNotRegistered when there is
// no entry, it cannot be read, or it runs another program (a copy of the
// application elsewhere).
//
// Registering writes the entry atomically (creating the folder), keeping a
// switch-off the desktop made; unregistering removes it. Both fail with the
// system's description when the folder or file cannot be changed.
class XdgAutostartService final : public MainAppService {
 public:
  struct Settings {
    // Usually autostartFolder().
    std::filesystem::path folder;
    // The file's name, without ".desktop": the bundle identifier.
    std::string name;
    // What the entry runs: the application's executable, absolute.
    std::string executable;
    // Opens the session's Login Items pane; may be empty (then nothing opens).
    std::function<void()> openSettings;
  };

  explicit XdgAutostartService(Settings settings);

  int status() const override;
  std::optional<LoginItemError> registerItem() override;
  std::optional<LoginItemError> unregisterItem() override;
  void openLoginItemsSettings() override;

  std::filesystem::path entryPath() const;

 private:
  std::optional<AutostartEntry> readEntry() const;

  Settings settings_;
};

// "$XDG_CONFIG_HOME/autostart" when XDG_CONFIG_HOME is an absolute path, else
// "$HOME/.config/autostart" (the home folder from the user database when
// HOME is unset). Absent when no home folder can be found.
std::optional<std::filesystem::path> autostartFolder();

}  // namespace drovane
