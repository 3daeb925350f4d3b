/*
 * Checks that TextSet and the free functions beside it treat texts as equal when their NFC forms
 * are equal. Membership, size and sorted() go by the normalised form, so the spelling used for
 * insertion does not matter; case and surrounding spaces still do.
 */
#include <gtest/gtest.h>

#include "platform/text/TextSet.h"

namespace drovane {
namespace {

constexpr std::string_view kComposed = "Arr\u00EAt\u2026";     // ê as one character
constexpr std::string_view kDecomposed = "Arre\u0302t\u2026";  // e + combining circumflex

TEST(TextSet, CountsCanonicallyEquivalentTextsAsOne) {
  // The decomposed spelling goes in first, yet sorted() returns the composed one: the set hands
  // out normalised text, not the first spelling.
  TextSet set{kDecomposed};
  set.insert(kComposed);
  EXPECT_EQ(set.size(), 1u);
  EXPECT_TRUE(set.contains(kComposed));
  EXPECT_TRUE(set.contains(kDecomposed));
  EXPECT_EQ(set.sorted(), std::vector<std::string>{std::string(kComposed)});
}

TEST(TextSet, NeitherFoldsCaseNorTrims) {
  const TextSet set{"Copy"};
  EXPECT_TRUE(set.contains("Copy"));
  EXPECT_FALSE(set.contains("copy"));
  EXPECT_FALSE(set.contains("Copy "));
  EXPECT_FALSE(set.contains(""));
}

TEST(TextSet, ListsItsTextsSorted) {
  const TextSet set{"Redo", "Done", "Copy", "Done"};
  EXPECT_EQ(set.sorted(), (std::vector<std::string>{"Copy", "Done", "Redo"}));
  EXPECT_EQ(std::vector<std::string>(set.begin(), set.end()).size(), 3u);
}

TEST(CanonicalEquivalence, ComparesNormalisedForms) {
  EXPECT_TRUE(canonicallyEqual(kComposed, kDecomposed));
  EXPECT_FALSE(canonicallyEqual("Arret", kComposed));
  // Hangul syllables compose from their jamo.
  EXPECT_EQ(normalizedNFC("\u1112\u1161\u11AB"), "\uD55C");
  EXPECT_EQ(normalizedNFC("plain"), "plain");
}

TEST(CanonicalEquivalence, TurnsInvalidUtf8IntoReplacementCharacters) {
  // The literal is split because \xFF followed by b would be read as one longer hex escape.
  EXPECT_EQ(normalizedNFC("a\xFF"
                          "b"),
            "a\uFFFD"
            "b");
  EXPECT_TRUE(TextSet{"a\xC3"}.contains("a\xC3"));
}

}  // namespace
}  // namespace drovane
