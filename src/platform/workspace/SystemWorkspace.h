#pragma once

#include <memory>
#include <string_view>

#include "platform/workspace/Workspace.h"

namespace drovane {

// The system's workspace (macOS only): NSWorkspace's running applications
// in its order, its frontmost application, NSRunningApplication for this
// process and for activation. Activation names the source application
// (activateFromApplication:options:, macOS 14); on macOS 13 it falls back to
// activateWithOptions:, which cannot name one.
std::unique_ptr<Workspace> makeSystemWorkspace();

// Opens `url` (a System Settings pane among others) through NSWorkspace;
// false when it is not a URL or nothing opened it.
bool openSystemURL(std::string_view url);

}  // namespace drovane
