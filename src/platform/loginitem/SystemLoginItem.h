#pragma once

#include <memory>

#include "platform/loginitem/MainAppService.h"

namespace drovane {

// The system's record of the application as a login item (macOS only):
// SMAppService mainAppService. Its status numbers are the system's
// (0 not registered, 1 enabled, 2 requires approval, 3 not found).
std::unique_ptr<MainAppService> makeSystemLoginItem();

}  // namespace drovane
