#pragma once

#include <string>

#include "preferences/MenuBarDisplayMode.h"
#include "windows/Decoration.h"
#include "windows/OnboardingStep.h"

// The first-run flow's illustrations. Each is small and quiet: a few shapes
// made of symbols, texts and progress bars, moving on the flow's spring.
namespace drovane {

// A soft wash of two tinted circles behind the flow; they drift to a
// position of their own for each step, on the step spring, and breathe
// slowly (an 8-second ease, back and forth, for ever).
Decoration animatedBackground(OnboardingStep step);

// A document travelling from a folder into the menu bar's tray along a
// progress bar that fills (a 2.4-second ease, repeating).
Decoration heroTransportView();

// A strip of menu bar with Drovane's item showing the chosen style over two
// sample rows ("Holiday photos" at 62 %, "Project archive.zip" at 18 %).
Decoration menuBarMockup(MenuBarDisplayMode mode);

// A green checkmark in a circle that pops in: scale 0.6 to 1 and opacity 0
// to 1 on a bouncier spring (0.45 s, damping 0.6).
Decoration successBadge();

// Wraps `content` so that it slides up 12 points and fades in after
// `delay`, on the step spring. `id` names the wrapper.
Decoration introSlide(Decoration content, std::string id, double delay);

}  // namespace drovane
