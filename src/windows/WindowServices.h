#pragma once

#include <memory>

#include "menubar/FinishNotifications.h"
#include "platform/accessibility/Accessibility.h"
#include "platform/appkit/Toolkit.h"
#include "platform/bundle/BundleInfo.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/loginitem/LoginItemService.h"
#include "platform/updater/UpdaterController.h"
#include "tracking/TransferStore.h"
#include "windows/SystemSettingsPanes.h"

namespace drovane {

// What the settings window and the first-run flow work with; the
// application makes these once and they outlive both windows' controllers.
struct WindowServices {
  Toolkit& toolkit;
  UserDefaults& defaults;
  LoginItemService& loginItems;
  UpdaterController& updater;
  std::shared_ptr<FinishNotifications> notifications;
  // Observed for its permission (the flow's permission step).
  std::shared_ptr<TransferStore> store;
  // Asked to show the system's permission prompt ("Grant Access").
  Accessibility& accessibility;
  OpenURL openURL;
  // The version shown in the settings.
  BundleInfo bundle;
};

}  // namespace drovane
