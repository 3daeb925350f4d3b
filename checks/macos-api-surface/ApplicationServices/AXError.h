// The Accessibility result codes.
#pragma once

#include <stdint.h>

typedef enum AXError : int32_t AXError;
// Only converted from raw values: the sources name no case.
enum AXError : int32_t {};
