/*
 * Checks the text the simulated Finder shows: placeholders ^0, ^1 and ^2 stand for count, name and
 * folder, and remaining time is worded per language. Both tests are tables of inputs and exact
 * results, the second loading its words from the FinderResources fixtures.
 */
#include <gtest/gtest.h>

#include "desktop/finder/FinderVocabulary.h"
#include "support/TemporaryFolder.h"

namespace drovane::desktop {
namespace {

using drovane::testing::fixturePath;

TEST(FinderVocabulary, FillsEachPlaceholderOnceEvenWhenAValueHoldsOne) {
  struct Case {
    std::string_view text, count, name, folder, filled;
  };
  // Values are inserted in one pass and not scanned again. In the third case, replacing one
  // placeholder after another would also rewrite the ^1 just put in for ^0. A caret without a
  // known digit stays, so ^^1 becomes ^x.
  const Case cases[] = {
      {"Copying \u201c^1\u201d to \u201c^2\u201d", "", "^2 report.txt", "Backups",
       "Copying \u201c^2 report.txt\u201d to \u201cBackups\u201d"},
      {"Copying ^0 items to \u201c^2\u201d", "3", "", "^0 and ^1",
       "Copying 3 items to \u201c^0 and ^1\u201d"},
      {"^0 of ^1 \u2013 ^2", "^1", "^2", "^0", "^1 of ^2 \u2013 ^0"},
      {"ends with ^", "", "x", "", "ends with ^"},
      {"^3 is no placeholder, ^^1 is one", "", "x", "", "^3 is no placeholder, ^x is one"},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(fillTemplate(each.text, each.count, each.name, each.folder), each.filled)
        << each.text;
  }
  const FinderVocabulary english;
  EXPECT_EQ(english.fill(FinderVocabulary::kCopyOne, "", "^2 report.txt", "Backups"),
            "Copying \u201c^2 report.txt\u201d to \u201cBackups\u201d");
}

TEST(FinderVocabulary, TimeLeftUsesTheLanguagesSingularAndPluralForms) {
  struct Case {
    const char* language;
    double seconds;
    std::string_view text;
  };
  // Rounding can carry into the next unit: 3599 seconds is 59.98 minutes, which becomes an hour,
  // while 145 seconds is 2.4 minutes and becomes 2. Anything under a second still says 1. Arabic
  // needs separate forms for 1, 2, 3 to 10 and 11 upwards.
  const Case cases[] = {
      {"en", 0.2, "About 1 second"},
      {"en", 1, "About 1 second"},
      {"en", 1.5, "About 2 seconds"},
      {"en", 59, "About 59 seconds"},
      {"en", 60, "About a minute"},
      {"en", 145, "About 2 minutes"},
      {"en", 3599, "About an hour"},
      {"en", 7200, "About 2 hours"},
      {"de", 1, "Noch etwa 1 Sekunde"},
      {"de", 8, "Noch etwa 8 Sekunden"},
      {"de", 300, "Noch etwa 5 Minuten"},
      {"fr", 1, "Environ 1 seconde"},
      {"fr", 30, "Environ 30 secondes"},
      {"es", 1, "Aproximadamente 1 segundo"},
      {"es", 120, "Aproximadamente 2 minutos"},
      {"ja", 1, "残り約 1 秒"},
      {"ja", 7, "残り約 7 秒"},
      {"ar", 1, "حوالي ثانية واحدة"},
      {"ar", 2, "حوالي ثانيتين"},
      {"ar", 5, "حوالي 5 ثوانٍ"},
      {"ar", 11, "حوالي 11 ثانية"},
      {"ar", 180, "حوالي 3 دقائق"},
  };
  for (const Case& each : cases) {
    const FinderVocabulary vocabulary =
        FinderVocabulary::load(fixturePath("FinderResources"), each.language);
    EXPECT_EQ(vocabulary.timeLeft(each.seconds), each.text) << each.language << " " << each.seconds;
  }
}

}  // namespace
}  // namespace drovane::desktop
