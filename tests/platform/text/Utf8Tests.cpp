/*
 * Pins down decoding, validation, repair and encoding of UTF-8 against one another. A failed
 * decode reports the replacement character with length 1, so a caller can step over one bad byte
 * and try again at the next. Validation covers a whole text, repair swaps bad bytes for U+FFFD,
 * and encoded code points must decode to themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/text/Utf8.h"

namespace drovane {
namespace {

TEST(Utf8, DecodesEachLengthAndRefusesMalformedSequences) {
  const struct {
    std::string_view text;
    char32_t codePoint;
    std::size_t length;
    bool valid;
  } cases[] = {
      {"A", U'A', 1, true},
      {"\xC3\xA9", U'\u00E9', 2, true},
      {"\xE2\x82\xAC", U'\u20AC', 3, true},
      {"\xF0\x9F\x93\x81", U'\U0001F4C1', 4, true},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4, true},
      {"\x80", kReplacementCharacter, 1, false},              // stray continuation
      {"\xC3", kReplacementCharacter, 1, false},              // truncated
      {"\xE2\x82", kReplacementCharacter, 1, false},          // truncated
      {"\xC3(", kReplacementCharacter, 1, false},             // missing continuation
      {"\xC0\xAF", kReplacementCharacter, 1, false},          // overlong
      {"\xE0\x80\xAF", kReplacementCharacter, 1, false},      // overlong
      {"\xED\xA0\x80", kReplacementCharacter, 1, false},      // surrogate
      {"\xF4\x90\x80\x80", kReplacementCharacter, 1, false},  // above U+10FFFF
      {"\xFF", kReplacementCharacter, 1, false},
  };
  for (const auto& c : cases) {
    const Utf8Sequence sequence = decodeUtf8(c.text);
    EXPECT_EQ(sequence.codePoint, c.codePoint) << c.text;
    EXPECT_EQ(sequence.length, c.length) << c.text;
    EXPECT_EQ(sequence.valid, c.valid) << c.text;
    EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
  }
  // Empty text has no byte to step over, so the length is 0 and a loop that advances by length has
  // to test for the end itself.
  EXPECT_EQ(decodeUtf8("").length, 0u);
}

TEST(Utf8, ValidityCoversTheWholeText) {
  EXPECT_TRUE(isValidUtf8(""));
  // Split after \x9C because the F of Filme is a hex digit and would join the escape.
  EXPECT_TRUE(
      isValidUtf8("Kopie von \xE2\x80\x9C"
                  "Filme\xE2\x80\x9D"));
  EXPECT_FALSE(isValidUtf8("fine until the end\xC3"));
}

TEST(Utf8, ReplacesEachInvalidByteAndKeepsTheRest) {
  EXPECT_EQ(replacingInvalidUtf8("a\xC3(b\xE2\x82\xAC"), "a\uFFFD(b\u20AC");
  // Both bytes of the cut-off sequence fail separately: E2 lacks its third byte, then 82 is a
  // stray continuation, which gives two replacement characters.
  EXPECT_EQ(replacingInvalidUtf8("\xE2\x82"), "\uFFFD\uFFFD");
  EXPECT_EQ(replacingInvalidUtf8("ok"), "ok");
}

TEST(Utf8, AppendedCodePointsDecodeBack) {
  for (const char32_t c : {U'A', U'\u00E9', U'\u20AC', U'\U0001F4C1', U'\U0010FFFF'}) {
    std::string text;
    appendUtf8(text, c);
    const Utf8Sequence sequence = decodeUtf8(text);
    EXPECT_TRUE(sequence.valid);
    EXPECT_EQ(sequence.codePoint, c);
    EXPECT_EQ(sequence.length, text.size());
  }
}

}  // namespace
}  // namespace drovane
