#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/AppleEvent.h"

namespace drovane {

// How this launch came about. On this platform the launch says it in its
// arguments: the login item's entry passes "--launched-as=login-item", a
// service launcher "--launched-as=service"; anything else is the user.
enum class LaunchKind { manual, loginItem, service };

// The launch event the Apple-event manager would hold for a launch of that
// kind: "open application", with the property data naming a login-item or
// service launch.
AppleEvent launchEvent(LaunchKind kind);

// The kind named by "--launched-as=<value>" ("login-item", "service");
// absent for any other value.
std::optional<LaunchKind> launchKindNamed(std::string_view value);

// The value of "--launched-as" for `kind`; empty for a manual launch. A
// later launch forwards it to the copy already running.
std::string_view launchKindName(LaunchKind kind);

// Whether a later launch that forwarded `forwardedKind` reopens the running
// copy (its popover opens): only a launch the user made, which forwards
// nothing. A login-item or service launch, or a kind this version does not
// know, opens nothing.
bool laterLaunchReopens(std::string_view forwardedKind);

}  // namespace drovane
