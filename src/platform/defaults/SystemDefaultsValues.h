#pragma once

#include <cstdint>

#include "platform/defaults/DefaultsValue.h"

namespace drovane {

// The rules between our values and the system's user defaults, which hold
// property-list objects (strings, numbers, Booleans, dates, data, arrays,
// dictionaries with string keys) but no keyed-archive references, sets, or
// integers beyond both 64-bit ranges.

// Whether the system's defaults can store `value` exactly (every item of an
// array or dictionary included).
bool systemDefaultsCanHold(const DefaultsValue& value);

// An unsigned integer the system hands over: a plain integer when it fits
// the signed range, so that it reads as an integer.
DefaultsValue unsignedIntegerValue(std::uint64_t value);

}  // namespace drovane
