/*
 * Checks that text is made fit for a single line: control characters and line breaks become
 * visible escapes, and all other bytes pass through unchanged, even broken UTF-8.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/text/OneLine.h"

namespace drovane {
namespace {

TEST(OneLine, EscapesEveryLineBreakAndControlCharacter) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"key\nwith\r\nbreaks\tand tabs", "key\\nwith\\r\\nbreaks\\tand tabs"},
      {std::string("nul\0bell\a", 9) + "\x1b[31m", "nul\\x00bell\\x07\\x1B[31m"},
      {"del\x7f", "del\\x7F"},
      {"next\u0085line", "next\\u0085line"},
      {"c1\u009b", "c1\\u009B"},
      {"line\u2028para\u2029", "line\\u2028para\\u2029"},
  };
  for (const auto& c : cases) EXPECT_EQ(oneLine(c.text), c.expected);
}

TEST(OneLine, KeepsEverythingElseAsItIs) {
  // U+2027 and U+202A lie just outside the escaped U+2028 and U+2029, and U+00A0 just past the C1
  // controls. The cut-off sequences begin like escaped characters but never complete one.
  // Backslashes are not doubled, so the result cannot be turned back with certainty.
  for (const std::string& text : std::initializer_list<std::string>{
           "", "plain ASCII, with \\ and \"quotes\"", "Kopieren von \u201eBericht.pdf\u201c",
           "\u00a0\u00e9\u2027\u202a\u30b3\u30d4\u30fc", std::string("\xc2", 1), "\xe2\x80",
           "\xff\xfe broken UTF-8"}) {
    EXPECT_EQ(oneLine(text), text);
  }
}

}  // namespace
}  // namespace drovane
