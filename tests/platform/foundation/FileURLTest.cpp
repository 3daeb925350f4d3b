#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/FileURL.h"

namespace drovane {
namespace {

using namespace std::string_literals;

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
    EXPECT_FALSE(url.has_value()) << text << " gave " << url->path();
    return;
  }
  ASSERT_TRUE(url.has_value()) << text;
  EXPECT_EQ(url->path(), *path);
}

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

TEST(FileURL, FromPathAcceptsOnlyAbsolutePathsWithoutNUL) {
  EXPECT_EQ(FileURL::fromPath("/a//b/")->path(), "/a/b");
  EXPECT_EQ(FileURL::fromPath("/")->path(), "/");
  EXPECT_FALSE(FileURL::fromPath("a/b").has_value());
  EXPECT_FALSE(FileURL::fromPath("").has_value());
  EXPECT_FALSE(FileURL::fromPath("/a\0b"s).has_value());
}

TEST(FileURL, AbsoluteStringEncodesEverythingOutsideTheUnreservedSetAndSlash) {
  EXPECT_EQ(FileURL::fromPath("/A-z_0.9~/x")->absoluteString(), "file:///A-z_0.9~/x");
  EXPECT_EQ(FileURL::fromPath("/My Files/50%?#é")->absoluteString(),
            "file:///My%20Files/50%25%3F%23%C3%A9");
  EXPECT_EQ(FileURL::fromPath("/")->absoluteString(), "file:///");
}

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
  EXPECT_EQ(*FileURL::parse("file:///Users/ann/"), *FileURL::fromPath("/Users//ann"));
  EXPECT_NE(*FileURL::fromPath("/Users/ann"), *FileURL::fromPath("/Users/Ann"));
  EXPECT_NE(*FileURL::fromPath("/Users/ann"), *FileURL::fromPath("/Users/ann/x"));
}

TEST(FileURL, LastPathComponentAndParent) {
  const auto url = *FileURL::fromPath("/Users/ann/Report.pdf");
  EXPECT_EQ(url.lastPathComponent(), "Report.pdf");
  EXPECT_EQ(url.deletingLastPathComponent().path(), "/Users/ann");
  EXPECT_EQ(FileURL::fromPath("/top")->deletingLastPathComponent().path(), "/");
  EXPECT_EQ(FileURL::fromPath("/")->deletingLastPathComponent().path(), "/");
  EXPECT_EQ(FileURL::fromPath("/")->lastPathComponent(), "");
}

TEST(FileURL, AppendingAddsOneComponent) {
  EXPECT_EQ(FileURL::fromPath("/Users/ann")->appending("Report.pdf")->path(),
            "/Users/ann/Report.pdf");
  EXPECT_EQ(FileURL::fromPath("/")->appending("tmp")->path(), "/tmp");
  EXPECT_EQ(FileURL::fromPath("/a")->appending("...")->path(), "/a/...");
  EXPECT_EQ(FileURL::fromPath("/a")->appending(".hidden")->lastPathComponent(), ".hidden");
}

TEST(FileURL, AppendingRefusesNamesThatCouldLeaveTheFolder) {
  const auto folder = *FileURL::fromPath("/Users/ann");
  for (const std::string& name : {""s, "."s, ".."s, "/"s, "a/b"s, "../x"s, "a\0b"s, "\0"s}) {
    EXPECT_FALSE(folder.appending(name).has_value()) << "name of size " << name.size();
  }
}

}  // namespace
}  // namespace drovane
