#pragma once

#include <memory>

#include "platform/runtime/Runtime.h"
#include "platform/updater/SelfUpdater.h"

namespace drovane {

// The self-update framework's standard updater controller (macOS, in builds
// given the framework: DROVANE_UPDATE_FRAMEWORK). Made with no updater or
// user-driver delegate; its feed and public key are the bundle's
// Info.plist settings. canCheckForUpdates is observed with key-value
// observation (initial and new values); the framework may change it on any
// thread, so each value reaches the observers on the main queue.
std::unique_ptr<SelfUpdater> makeFrameworkUpdater(Runtime& runtime);

}  // namespace drovane
