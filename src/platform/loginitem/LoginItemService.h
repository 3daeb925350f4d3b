#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/defaults/UserDefaults.h"
#include "platform/loginitem/MainAppService.h"

namespace drovane {

// Whether the application should open at login.
enum class OpenAtLogin { off, on };

inline OpenAtLogin openAtLoginFrom(bool switchOn) {
  return switchOn ? OpenAtLogin::on : OpenAtLogin::off;
}

// Open-at-login for the two front ends: the settings switch changes the
// system record directly and withdraws a pending request; the first-run flow defers a registration
// asked for while the application runs from a temporary location (see InstallLocation.h) until a
// launch from a lasting place.
//
// Threads: main thread only.
class LoginItemService {
 public:
  struct Services {
    MainAppService& system;
    // Holds the deferred request under `pendingKey` (a Boolean, absent when
    // nothing is pending).
    UserDefaults& defaults;
    std::string pendingKey;
    // The main bundle's path, as isTemporaryLocation examines it.
    std::string bundlePath;
    // Where a failed update is written, one line each (the system log; on
    // this platform standard error). Empty: nowhere.
    std::function<void(std::string_view line)> systemLog;
  };

  explicit LoginItemService(Services services);

  // isTemporaryLocation of the bundle path.
  bool isTemporaryLocation() const;

  // Makes the system record match `wanted`: does nothing (and answers true)
  // when enabling an item whose status is already kLoginItemEnabled, or
  // disabling one whose status is anything else; otherwise registers or
  // unregisters. A failure writes "Drovane: failed to update login item:
  // <description>" to the system log and answers false; nothing is retried.
  bool applyLoginItem(OpenAtLogin wanted);

  // The first-run flow's request. Enabling from a temporary location only
  // stores the pending flag. Otherwise the flag is removed and, when
  // `wanted` differs from loginItemEnabled(), applyLoginItem runs.
  void setOpenAtLogin(OpenAtLogin wanted);

  // The settings switch's request: carried out at once, wherever the
  // application runs (applyLoginItem), and it settles a pending request
  // either way, so a later launch does not register against it.
  bool settleLoginItem(OpenAtLogin wanted);

  // Called once during launch, before the first-run decision: a pending
  // request is carried out once the application runs from a lasting place
  // (flag removed, then applyLoginItem(on)); from a temporary location the
  // flag stays.
  void applyPendingLoginItem();

  bool loginItemEnabled() const;        // the status is kLoginItemEnabled
  bool loginItemNeedsApproval() const;  // the status is kLoginItemRequiresApproval
  bool pending() const;

  void openLoginItemsSettings();

 private:
  Services services_;
};

}  // namespace drovane
