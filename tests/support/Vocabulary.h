#pragma once

#include "finder/vocabulary/FinderStrings.h"

namespace drovane::testing {

// Shared, immutable vocabularies for tests and benchmarks, built once per
// process on first use (from any thread).

// The vocabulary compiled into the program (FinderStrings::builtIn).
const FinderStrings& builtInVocabulary();

// The few English entries of `englishStrings()` (FinderTestSupport.h).
const FinderStrings& englishVocabulary();

}  // namespace drovane::testing
