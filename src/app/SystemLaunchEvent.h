#pragma once

#include <optional>

#include "app/AppleEvent.h"

namespace drovane {

// The Apple event being handled now (macOS only): during launch, the one
// that launched the application; its id, its property data's enumerated
// code and which of the launch keywords it carries, for isManualLaunch.
// Absent when there is none.
std::optional<AppleEvent> currentAppleEvent();

}  // namespace drovane
