#pragma once

#include <optional>
#include <string>

namespace drovane {

// The login item's status as the system reports it. Only `enabled` and
// `requiresApproval` mean anything to Drovane; every other value counts as
// not enabled.
inline constexpr int kLoginItemNotRegistered = 0;
inline constexpr int kLoginItemEnabled = 1;
inline constexpr int kLoginItemRequiresApproval = 2;

// Why the system refused to change the login item, in words for the log.
struct LoginItemError {
  std::string localizedDescription;
  friend bool operator==(const LoginItemError&, const LoginItemError&) = default;
};

// The system's record of the main application as a login item: the one
// platform service behind open-at-login. On Linux an XDG autostart entry
// (XdgAutostartService); tests and scenarios use InMemoryMainAppService.
//
// Threads: main thread only. Every call is synchronous and may block briefly
// on the disk.
class MainAppService {
 public:
  virtual ~MainAppService() = default;

  // kLoginItemNotRegistered, kLoginItemEnabled, kLoginItemRequiresApproval,
  // or another value the system uses.
  virtual int status() const = 0;

  // Makes the application open at login. Absent on success.
  virtual std::optional<LoginItemError> registerItem() = 0;

  // Stops the application from opening at login. Absent on success.
  virtual std::optional<LoginItemError> unregisterItem() = 0;

  // Opens the session's Login Items pane, where the user can switch the item
  // on or off.
  virtual void openLoginItemsSettings() = 0;
};

}  // namespace drovane
