/*
 * Checks how FileURL is built from URL text or from a plain path, how it is written back as text,
 * and how it is taken apart and extended. Both ways in may refuse their input and return an empty
 * optional, so the small helpers below carry that absence through to the comparison. The parse
 * cases are a table run by one parameterized test; the other tests start mostly from fromPath().
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/FileURL.h"

namespace drovane {
namespace {

using namespace std::string_literals;

// What a URL that may be absent says; an absent one reads "<none>", so a
// refused path fails the comparison instead of crashing the test.
std::string pathOf(const std::optional<FileURL>& url) { return url ? url->path() : "<none>"; }
std::string stringOf(const std::optional<FileURL>& url) {
  return url ? url->absoluteString() : "<none>";
}
std::string lastOf(const std::optional<FileURL>& url) {
  return url ? url->lastPathComponent() : "<none>";
}
std::string parentOf(const std::optional<FileURL>& url) {
  return url ? url->deletingLastPathComponent().path() : "<none>";
}
std::optional<FileURL> appended(const std::optional<FileURL>& url, std::string_view name) {
  return url ? url->appending(name) : std::nullopt;
}

struct ParseCase {
  std::string text;
  std::optional<std::string> path;  // absent: the text must be refused

  friend void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << ::testing::PrintToString(c.text);
  }
};

class FileURLParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(FileURLParse, DecodesAcceptedURLsAndRefusesTheRest) {
  const auto& [text, path] = GetParam();
  const auto url = FileURL::parse(text);
  if (!path) {
    // The message is built only when the expectation fails, which is just when url holds a value,
    // so reading its path there is valid.
    EXPECT_FALSE(url.has_value()) << text << " gave " << url->path();
    return;
  }
  ASSERT_TRUE(url.has_value()) << text;
  EXPECT_EQ(url->path(), *path);
}

// The host may be empty or localhost in any case, and a path must follow it. The query and
// fragment are cut off before decoding, so "/a%3Fb?query#fragment" keeps its encoded question mark
// and gives "/a?b". An encoded slash becomes an ordinary separator. Incomplete or non-hex escapes
// and NUL, whether encoded or raw, refuse the whole text; the s suffix keeps the raw NUL, which a
// plain literal would end at.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileURLParse,
    ::testing::Values(
        ParseCase{"file:///Users/ann/Report.pdf", "/Users/ann/Report.pdf"},
        ParseCase{"file://localhost/Users/ann", "/Users/ann"},
        ParseCase{"FILE://LocalHost/tmp", "/tmp"},
        ParseCase{"file:///Users/ann/My%20Files/", "/Users/ann/My Files"},
        ParseCase{"file:///caf%C3%A9", "/caf\xC3\xA9"}, ParseCase{"file:///a%2Fb", "/a/b"},
        ParseCase{"file:///a%3Fb?query#fragment", "/a?b"}, ParseCase{"file:///", "/"},
        ParseCase{"file:////a//b///", "/a/b"}, ParseCase{"http:///tmp", std::nullopt},
        ParseCase{"files:///tmp", std::nullopt}, ParseCase{"file://server/share", std::nullopt},
        ParseCase{"file:/tmp", std::nullopt}, ParseCase{"file://localhost", std::nullopt},
        ParseCase{"file://", std::nullopt}, ParseCase{"/tmp/a", std::nullopt},
        ParseCase{"", std::nullopt}, ParseCase{"file:///a%2", std::nullopt},
        ParseCase{"file:///a%", std::nullopt}, ParseCase{"file:///a%zz", std::nullopt},
        ParseCase{"file:///a%00b", std::nullopt}, ParseCase{"file:///a\0b"s, std::nullopt}));

// Repeated and trailing slashes are dropped on the way in, but the root keeps its single slash.
TEST(FileURL, FromPathAcceptsOnlyAbsolutePathsWithoutNUL) {
  EXPECT_EQ(pathOf(FileURL::fromPath("/a//b/")), "/a/b");
  EXPECT_EQ(pathOf(FileURL::fromPath("/")), "/");
  EXPECT_FALSE(FileURL::fromPath("a/b").has_value());
  EXPECT_FALSE(FileURL::fromPath("").has_value());
  EXPECT_FALSE(FileURL::fromPath("/a\0b"s).has_value());
}

// Encoding works byte by byte: "é" is two bytes in UTF-8 and comes out as %C3%A9. The percent sign
// must be encoded too, or "50%" would not parse back.
TEST(FileURL, AbsoluteStringEncodesEverythingOutsideTheUnreservedSetAndSlash) {
  EXPECT_EQ(stringOf(FileURL::fromPath("/A-z_0.9~/x")), "file:///A-z_0.9~/x");
  EXPECT_EQ(stringOf(FileURL::fromPath("/My Files/50%?#é")),
            "file:///My%20Files/50%25%3F%23%C3%A9");
  EXPECT_EQ(stringOf(FileURL::fromPath("/")), "file:///");
}

// The paths include control bytes and 0xFF, which is never valid UTF-8, so a path has to be kept
// as raw bytes and not checked or changed as text.
TEST(FileURL, AbsoluteStringParsesBackToTheSamePath) {
  for (const std::string path : {"/", "/plain", "/with space/and%percent", "/q?h#s",
                                 "/\xE2\x80\xAF\x01\x7F\xFF", "/a:b@c;d"}) {
    const auto url = FileURL::fromPath(path);
    ASSERT_TRUE(url.has_value()) << path;
    const auto again = FileURL::parse(url->absoluteString());
    ASSERT_TRUE(again.has_value()) << url->absoluteString();
    EXPECT_EQ(again->path(), path);
    EXPECT_EQ(*again, *url);
  }
}

TEST(FileURL, EqualityIgnoresRepeatedAndTrailingSlashes) {
  const auto ann = FileURL::fromPath("/Users/ann");
  ASSERT_TRUE(ann.has_value());
  EXPECT_EQ(FileURL::parse("file:///Users/ann/"), ann);
  EXPECT_EQ(FileURL::fromPath("/Users//ann"), ann);
  EXPECT_NE(FileURL::fromPath("/Users/Ann"), ann);
  EXPECT_NE(FileURL::fromPath("/Users/ann/x"), ann);
}

// The root is its own parent and has an empty last component, so a loop that climbs through
// parents must stop when the path no longer changes.
TEST(FileURL, LastPathComponentAndParent) {
  const auto url = FileURL::fromPath("/Users/ann/Report.pdf");
  EXPECT_EQ(lastOf(url), "Report.pdf");
  EXPECT_EQ(parentOf(url), "/Users/ann");
  EXPECT_EQ(parentOf(FileURL::fromPath("/top")), "/");
  EXPECT_EQ(parentOf(FileURL::fromPath("/")), "/");
  EXPECT_EQ(lastOf(FileURL::fromPath("/")), "");
}

// Only "." and ".." are special: "..." and ".hidden" are ordinary names. Appending to the root
// must not give a double slash.
TEST(FileURL, AppendingAddsOneComponent) {
  EXPECT_EQ(pathOf(appended(FileURL::fromPath("/Users/ann"), "Report.pdf")),
            "/Users/ann/Report.pdf");
  EXPECT_EQ(pathOf(appended(FileURL::fromPath("/"), "tmp")), "/tmp");
  EXPECT_EQ(pathOf(appended(FileURL::fromPath("/a"), "...")), "/a/...");
  EXPECT_EQ(lastOf(appended(FileURL::fromPath("/a"), ".hidden")), ".hidden");
}

TEST(FileURL, AppendingRefusesNamesThatCouldLeaveTheFolder) {
  const auto parsed = FileURL::fromPath("/Users/ann");
  ASSERT_TRUE(parsed.has_value());
  const FileURL& folder = *parsed;
  // The s suffix keeps the NUL inside the last two names; without it they would shrink to "a",
  // which is a valid name, and to an empty one.
  for (const std::string& name : {""s, "."s, ".."s, "/"s, "a/b"s, "../x"s, "a\0b"s, "\0"s}) {
    // The size is printed because a name with a NUL in it does not show clearly as text.
    EXPECT_FALSE(folder.appending(name).has_value()) << "name of size " << name.size();
  }
}

}  // namespace
}  // namespace drovane
