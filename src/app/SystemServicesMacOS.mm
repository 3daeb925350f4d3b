#import <Foundation/Foundation.h>

#include "app/SystemServices.h"
#include "platform/accessibility/SystemAccessibility.h"
#include "platform/defaults/SystemUserDefaults.h"
#include "platform/foundation/AppleText.h"
#include "platform/log/SystemLogSink.h"
#include "platform/loginitem/SystemLoginItem.h"
#include "platform/notifications/SystemNotificationCenter.h"
#include "platform/runtime/SystemRuntime.h"
#include "platform/workspace/SystemWorkspace.h"
#if DROVANE_HAS_UPDATE_FRAMEWORK
#include "platform/updater/FrameworkUpdater.h"
#else
#include "platform/updater/UnavailableUpdater.h"
#endif

namespace drovane {

SystemServices makeSystemServices() {
  SystemServices services;
  services.runtime = makeSystemRuntime();
  services.defaults = makeSystemUserDefaults();
  services.accessibility = makeSystemAccessibility();
  services.workspace = makeSystemWorkspace();
  services.notificationCenter = makeSystemNotificationCenter(*services.runtime);
  services.loginItem = makeSystemLoginItem();
#if DROVANE_HAS_UPDATE_FRAMEWORK
  services.updater = makeFrameworkUpdater(*services.runtime);
#else
  services.updater = std::make_unique<UnavailableUpdater>();
#endif
  services.log = makeSystemLogSink();
  return services;
}

void writeSystemLogLine(std::string_view line) { NSLog(@"%@", nsString(line)); }

}  // namespace drovane
