#pragma once

namespace drovane {

// The colours a declarative view names. Semantic colours follow the system's
// appearance, so the display back end picks their actual values; views never
// hold raw components.
enum class Color { primary, secondary, systemBlue, systemGreen, white, black, clear };

// Their names in snapshots: kColorNames (ViewVocabulary.h).

}  // namespace drovane
