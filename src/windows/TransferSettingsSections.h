#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/views/Stored.h"
#include "platform/views/View.h"
#include "platform/views/ViewHost.h"
#include "windows/FinishNoticeControls.h"

namespace drovane {

inline constexpr const char* kHiddenIconNote =
    "Open Drovane again to see the menu while the icon is hidden.";

// The display-mode choices, in order (label, stored string), shared by the
// settings picker and the first-run flow's style picker.
std::vector<PickerOption> displayModeOptions();

// The settings window's three sections about the menu bar and the notices:
// "Menu bar" (the "Show progress as" picker, "Hide icon when idle" with its
// note while on), "When copies start" ("Show menu bar notice") and "When
// copies finish" (the FinishNoticeControls). Main thread only.
struct TransferSettingsSections {
  Stored<std::string> displayModeRaw;  // displayMode, default "percentage"
  Stored<bool> hideWhenIdle;           // default false
  Stored<bool> showNotices;            // default true
  FinishNoticeControls finishNotices;

  static TransferSettingsSections make(Runtime& runtime, UserDefaults& defaults,
                                       std::shared_ptr<FinishNotifications> notifications,
                                       OpenURL openURL);

  std::vector<View> sections() const;
  void dependOn(ViewHost& host) const;
};

}  // namespace drovane
