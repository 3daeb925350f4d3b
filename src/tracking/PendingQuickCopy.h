#pragma once

#include <string>

#include "tracking/QuickCopyCheck.h"

namespace drovane {

// A quick copy the store wants verified, with the id it logged it under.
struct PendingQuickCopy {
  QuickCopyCheck check;
  std::string quickID;
};

}  // namespace drovane
