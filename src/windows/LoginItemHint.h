#pragma once

#include "platform/loginitem/LoginItemService.h"
#include "platform/views/View.h"

namespace drovane {

// The texts beneath an open-at-login switch, where tests and scenarios need
// them.
inline constexpr const char* kTemporaryLocationWarning =
    "Move Drovane to your Applications folder and open it from there, or it won't be here after "
    "a restart.";
inline constexpr const char* kApprovalHint = "Drovane is switched off in Login Items.";
inline constexpr const char* kLoginItemCaption =
    "Keeps Drovane in your menu bar after a restart, so you never miss a copy.";

// "Drovane is switched off in Login Items." with a link-styled "Open Login
// Items…" that opens the system's Login Items settings: the item is
// registered, but the user (or the desktop) switched it off there, so
// registering again changes nothing.
View loginItemApprovalHint(LoginItemService& loginItems);

// The first-run flow's hint beneath its switch, the first that applies: the
// warning to move the application out of a temporary location; the approval
// hint while the switch is on and the item needs approval; the caption.
View openAtLoginHint(LoginItemService& loginItems, bool switchOn, bool needsApproval);

}  // namespace drovane
