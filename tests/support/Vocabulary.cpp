/*
 * Keeps each vocabulary in a function-local static, so simultaneous first callers wait for one
 * construction and share its result.
 */
#include "support/Vocabulary.h"

#include "support/FinderTestSupport.h"

namespace drovane::testing {

const FinderStrings& builtInVocabulary() {
  static const FinderStrings strings = FinderStrings::builtIn();
  return strings;
}

const FinderStrings& englishVocabulary() {
  static const FinderStrings strings = englishStrings();
  return strings;
}

}  // namespace drovane::testing
