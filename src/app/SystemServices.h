#pragma once

#include <memory>
#include <string_view>

#include "platform/accessibility/Accessibility.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/LogSink.h"
#include "platform/loginitem/MainAppService.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/runtime/Runtime.h"
#include "platform/updater/SelfUpdater.h"
#include "platform/workspace/Workspace.h"

namespace drovane {

// The platform services of the real macOS application, each the system's
// own (macOS only; on Linux the entry point composes the session's or the
// headless stand-ins). They live until the process ends.
struct SystemServices {
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<UserDefaults> defaults;
  std::unique_ptr<Accessibility> accessibility;
  std::unique_ptr<Workspace> workspace;
  std::unique_ptr<NotificationCenter> notificationCenter;
  std::unique_ptr<MainAppService> loginItem;
  // The self-update framework's controller when the build has it, else
  // one that says updates are unavailable in this build.
  std::unique_ptr<SelfUpdater> updater;
  std::shared_ptr<LogSink> log;
};

SystemServices makeSystemServices();

// Writes one line to the system log the way NSLog does (the login item's
// failure line).
void writeSystemLogLine(std::string_view line);

}  // namespace drovane
