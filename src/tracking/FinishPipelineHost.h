#pragma once

#include <functional>

#include "model/FinishReport.h"

namespace drovane {

// What the pipeline reads of its store and hands back to it. Called on the
// main thread only; each may be empty (then: no permission, nothing shown,
// reports dropped).
struct FinishPipelineHost {
  std::function<bool()> permissionGranted;
  // Whether the published transfer list is empty right now.
  std::function<bool()> transfersEmpty;
  std::function<void(const FinishReport&)> onFinish;
};

}  // namespace drovane
