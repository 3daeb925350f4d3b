#pragma once

#include <cstdint>

namespace drovane {

// A process identifier, as the platform numbers running applications.
using ProcessID = std::int32_t;

}  // namespace drovane
