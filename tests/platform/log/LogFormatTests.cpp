/*
 * Tests log formats from both ends: the check of placeholders against argument kinds, and the
 * rendering of the message at run time. The check is strict and runs in static_asserts, so a wrong
 * rule stops the build. Rendering instead always yields text, with markers such as <private>,
 * <invalid> and <missing> where a value cannot be shown. The last part splits a message so that a
 * log that hashes by itself gets the values to hash apart from the text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/log/LogFormat.h"
#include "platform/log/LogMasker.h"

namespace drovane {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr LogValueKind kText = LogValueKind::text;
constexpr LogValueKind kInteger = LogValueKind::integer;
constexpr LogValueKind kBoolean = LogValueKind::boolean;

// The span only borrows the list's elements, which live until the call has ended.
constexpr bool matches(std::string_view format, std::initializer_list<LogValueKind> kinds) {
  return logFormatMatches(format, std::span(kinds.begin(), kinds.size()));
}

// The compile-time check is the same function, so these hold at compile time.
static_assert(
    matches("release id=%{public}s destination=%{private,mask.hash}s undo=%{private,mask.hash}s",
            {kText, kText, kText}));
static_assert(
    matches("quick id=%{public}s rows=%{public}s duplicate=%{bool}d "
            "destination=%{private,mask.hash}s undo=%{private,mask.hash}s",
            {kText, kText, kBoolean, kText, kText}));
static_assert(matches("shallow evicted=%{public}ld", {kInteger}));
static_assert(matches("verified quick id=%{public}s confirmed=%{bool}d", {kText, kBoolean}));
// %% prints a percent sign and takes no argument, so three kinds are enough here.
static_assert(matches("100%% done, %d of %lld, %s", {kInteger, kInteger, kText}));
static_assert(matches("%{private, mask.hash}s", {kText}));
// The kind has to suit the conversion: ld takes an integer, not text.
static_assert(!matches("count=%{public}ld", {kText}));
// The number of arguments must match exactly; one too few fails here and one too many in the next
// line.
static_assert(!matches("id=%{public}s", {}));
static_assert(!matches("id=%{public}s", {kText, kText}));
// The bool option belongs with d, so s is refused even though the argument is a boolean.
static_assert(!matches("flag=%{bool}s", {kBoolean}));
// public and private contradict each other; the next two lines refuse an unknown option and a
// brace that is never closed.
static_assert(!matches("id=%{public,private}s", {kText}));
static_assert(!matches("id=%{secret}s", {kText}));
static_assert(!matches("id=%{public s", {kText}));
static_assert(!matches("ratio=%f", {}));
static_assert(!matches("trailing %", {}));

static_assert(logValueKindOf<const char*>() == kText);
static_assert(logValueKindOf<std::string>() == kText);
static_assert(logValueKindOf<long>() == kInteger);
static_assert(logValueKindOf<std::size_t>() == kInteger);
static_assert(logValueKindOf<bool>() == kBoolean);

class LogFormatTest : public ::testing::Test {
 protected:
  std::string format(std::string_view text, std::vector<LogValue> values) {
    return formatLogMessage(text, values, masker);
  }

  // A fixed salt, and the same masker for the formatting and for the expected text, make the
  // masked values comparable.
  LogMasker masker{LogMasker::Salt{1, 2, 3}};
};

struct FormatCase {
  std::string format;
  std::vector<LogValue> values;
  std::string expected;

  // Names a case by its format string in the test output.
  friend void PrintTo(const FormatCase& c, std::ostream* out) { *out << '"' << c.format << '"'; }
};

class LogFormatCases : public LogFormatTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(LogFormatCases, FillsPlaceholders) {
  EXPECT_EQ(format(GetParam().format, GetParam().values), GetParam().expected);
}

// Text without an option is private, while a plain %ld shows its number. A placeholder with an
// unknown option stays in the text and takes no argument: after %{weird}s the value x still goes
// to v. Surplus arguments are dropped, as the 5 is. A trailing % is refused by the compile-time
// check but copied as it stands here.
INSTANTIATE_TEST_SUITE_P(
    Placeholders, LogFormatCases,
    ::testing::Values(
        FormatCase{"id=%{public}s", {std::string_view("4F2A")}, "id=4F2A"},
        FormatCase{"evicted=%{public}ld", {3LL}, "evicted=3"},
        FormatCase{"delta=%ld", {-42LL}, "delta=-42"},
        FormatCase{"dup=%{bool}d ok=%{bool}d", {true, false}, "dup=true ok=false"},
        FormatCase{"title=%{private}s", {std::string_view("Copy “a”")}, "title=<private>"},
        FormatCase{"title=%s", {std::string_view("secret")}, "title=<private>"},
        FormatCase{"pid=%{private}d", {77LL}, "pid=<private>"},
        FormatCase{"100%% of %{public}s", {std::string_view("x")}, "100% of x"},
        FormatCase{"rows=%{public}s.", {std::string_view("")}, "rows=."},
        // Damaged formats and arguments degrade without showing values.
        FormatCase{"n=%{public}ld", {std::string_view("text")}, "n=<invalid>"},
        FormatCase{"a=%{public}s b=%{public}s", {std::string_view("x")}, "a=x b=<missing>"},
        FormatCase{"a=%{public}s", {std::string_view("x"), 5LL}, "a=x"},
        FormatCase{"odd=%{weird}s v=%{public}s", {std::string_view("x")}, "odd=%{weird}s v=x"},
        FormatCase{"trailing %", {}, "trailing %"},
        FormatCase{"%{public", {std::string_view("x")}, "%{public"}));

TEST_F(LogFormatTest, HashedValuesAreMaskedAndNeverWrittenInTheClear) {
  // Contains both words searched for below, so a value that slipped through in any part would be
  // found.
  const std::string url = "file:///Users/someone/Secret%20Plans/";
  const std::string message =
      format("destination=%{private,mask.hash}s undo=%{private,mask.hash}s",
             {std::string_view(url), std::string_view("Undo Copy of “Plans”")});

  EXPECT_THAT(message, Not(HasSubstr("Secret")));
  EXPECT_THAT(message, Not(HasSubstr("Plans")));
  // The exact comparison also shows that each value is masked on its own and that the text around
  // it is kept.
  EXPECT_EQ(message,
            "destination=" + masker.mask(url) + " undo=" + masker.mask("Undo Copy of “Plans”"));
}

TEST_F(LogFormatTest, PointersAndTextTypesConvertAndNullTextDoesNotCrash) {
  // A null text pointer has to become the text (null) instead of being read.
  const char* absent = nullptr;
  const std::string owned = "owned";
  const std::array values{toLogValue(absent), toLogValue(owned), toLogValue("literal"),
                          toLogValue(std::size_t{7}), toLogValue(true)};
  EXPECT_EQ(
      formatLogMessage("%{public}s %{public}s %{public}s %{public}ld %{bool}d", values, masker),
      "(null) owned literal 7 true");
}

}  // namespace
}  // namespace drovane

namespace drovane {
namespace {

TEST_F(LogFormatTest, ASelfHashingLogGetsTheHashedValuesApartAndAllElseRenderedAsUsual) {
  const std::vector<LogValue> values{std::string_view("ID-1"), std::string_view("file:///Secret/"),
                                     true, std::string_view("hidden"),
                                     std::string_view("Undo Copy")};
  // The limit of 4 leaves room for both hashed values. Text and hashed values alternate, so there
  // is one text piece more than hashed values: three around two. The private note is not hashed
  // and is hidden in the text as usual.
  const auto parts = splitLogMessage(
      "quick id=%{public}s destination=%{private,mask.hash}s duplicate=%{bool}d note=%s "
      "undo=%{private,mask.hash}s.",
      values, masker, 4);
  EXPECT_EQ(parts.hashed, (std::vector<std::string>{"file:///Secret/", "Undo Copy"}));
  EXPECT_EQ(parts.text, (std::vector<std::string>{"quick id=ID-1 destination=",
                                                  " duplicate=true note=<private> undo=", "."}));
}

TEST_F(LogFormatTest, HashedValuesBeyondTheLimitOrOfTheWrongKindAreMaskedIntoTheText) {
  const std::vector<LogValue> values{std::string_view("a"), std::string_view("b"), 7LL};
  // With a limit of 1 only "a" is handed out apart. "b" is over the limit and gets masked in
  // place, the number 7 is not text and gives <invalid>, and the fourth placeholder has no value
  // left and gives <missing>.
  const auto parts = splitLogMessage(
      "%{private,mask.hash}s %{private,mask.hash}s %{private,mask.hash}s %{private,mask.hash}s",
      values, masker, 1);
  EXPECT_EQ(parts.hashed, std::vector<std::string>{"a"});
  EXPECT_EQ(parts.text,
            (std::vector<std::string>{"", " " + masker.mask("b") + " <invalid> <missing>"}));
}

}  // namespace
}  // namespace drovane
