/*
 * Opens the notifications pane; an empty opener is ignored, since calling it would throw.
 */
#include "windows/SystemSettingsPanes.h"

namespace drovane {

void openNotificationsSettings(const OpenURL& openURL) {
  if (!openURL) return;
  if (!openURL(kNotificationsPaneURL)) openURL(kLegacyNotificationsPaneURL);
}

}  // namespace drovane
