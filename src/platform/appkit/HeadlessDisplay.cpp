/*
 * Keeps the display registered with the toolkit for exactly its own lifetime, and builds each
 * snapshot from the toolkit's state when asked.
 */
#include "platform/appkit/HeadlessDisplay.h"

#include "platform/appkit/ScreenSnapshot.h"

namespace drovane {

HeadlessDisplay::HeadlessDisplay(Toolkit& toolkit) : toolkit_(toolkit) {
  toolkit_.addDisplay(*this);
}

HeadlessDisplay::~HeadlessDisplay() { toolkit_.removeDisplay(*this); }

nlohmann::json HeadlessDisplay::snapshot() const { return screenSnapshot(toolkit_); }

}  // namespace drovane
