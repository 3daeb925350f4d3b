#pragma once

// The browser page over a session: what it shows (SessionPageState.h) and
// what its input becomes (SessionPageInput.h).

#include "desktop/web/SessionPageInput.h"
#include "desktop/web/SessionPageState.h"
