#pragma once

#include <optional>

#include "platform/views/Geometry.h"
#include "platform/views/View.h"

namespace drovane {

// The size a view tree asks for (its preferred, fitting size) when offered
// `proposedWidth` (absent: as wide as it likes). Deterministic estimates, not
// a renderer's measurements: text by TextMetrics, wrapping onto more lines
// when offered less width than one line needs and its line limit allows;
// stacks add their children and spacing; padding and frames as written;
// flexible elements (spacers, maximum width infinity) take the width offered.
// Hidden elements take their room (as the platform's hidden does); the
// content of a window whose size follows its content is sized by this.
Size fittingSize(const View& view, std::optional<double> proposedWidth = std::nullopt);

}  // namespace drovane
