#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/defaults/UserDefaults.h"

namespace drovane {

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute
// path, else "$HOME/.config" (the home folder from the user database when
// HOME is unset). Absent when no home folder can be found.
std::optional<std::filesystem::path> userConfigurationFolder();

// Where the application's own domain is stored:
// "$XDG_CONFIG_HOME/drovane/<bundle identifier>.plist" when XDG_CONFIG_HOME is
// an absolute path, else "$HOME/.config/drovane/<bundle identifier>.plist"
// (the home folder from the user database when HOME is unset). Absent when no
// home folder can be found.
std::optional<std::filesystem::path> standardDefaultsFile();

// The application's user defaults: file-backed at standardDefaultsFile(), or,
// when there is no such place, in memory only (reported once on standard
// error), so that the program still runs on its defaults. Created once by the
// application at launch and passed to whatever reads preferences.
std::unique_ptr<UserDefaults> makeStandardUserDefaults();

}  // namespace drovane
