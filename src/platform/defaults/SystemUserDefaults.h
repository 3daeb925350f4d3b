#pragma once

#include <memory>
#include <string>

#include "platform/defaults/UserDefaults.h"

namespace drovane {

// The system's user defaults (macOS only): NSUserDefaults standard defaults
// of the application's own domain. Values convert exactly both ways (see
// SystemDefaultsValues.h); a value the system cannot hold is not stored (the
// key keeps what it had, and the write still posts its change). Changes
// another process makes (`defaults write` in Terminal, which goes through
// the system's preferences daemon) reach the running application: each
// reloadIfChanged compares the domain with what it last saw and notifies
// when it differs.
std::unique_ptr<UserDefaults> makeSystemUserDefaults();

// The same over a named suite (the tests' own domain), never the
// application's bundle identifier.
std::unique_ptr<UserDefaults> makeSystemUserDefaults(const std::string& suiteName);

}  // namespace drovane
