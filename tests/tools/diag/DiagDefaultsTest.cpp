// drovane-diag defaults as scripts use it: several writers at once, and the
// JSON that shows every kind of stored value, run on the real binary.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/TemporaryFolder.h"

namespace drovane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class DiagDefaults : public ::testing::Test {
 protected:
  // Runs one shell command line; true when it exited 0.
  static bool shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::string diag(const std::string& arguments) const {
    return std::string(DROVANE_DIAG_PATH) + " defaults --file '" + domain_.string() + "' " +
           arguments;
  }

  testing::TemporaryFolder scratch_;
  const fs::path domain_ = scratch_.path() / "prefs" / "domain.plist";
};

TEST_F(DiagDefaults, TwentyWritersStartedAtOnceKeepAllTwentyKeys) {
  constexpr int kWriters = 20;
  std::string command;
  for (int i = 0; i < kWriters; ++i) {
    const std::string number = std::to_string(i);
    const auto exitFile = scratch_.path() / ("exit" + number);
    command += "(" + diag("write key" + number + " v" + number) + " >/dev/null 2>&1; echo $? >'" +
               exitFile.string() + "') & ";
  }
  ASSERT_TRUE(shell(command + "wait"));
  for (int i = 0; i < kWriters; ++i) {
    EXPECT_EQ(contents(scratch_.path() / ("exit" + std::to_string(i))), "0\n") << i;
  }
  const auto out = scratch_.path() / "out";
  ASSERT_TRUE(shell(diag("read") + " >'" + out.string() + "'"));
  const json stored = json::parse(contents(out));
  EXPECT_EQ(stored.size(), static_cast<std::size_t>(kWriters));
  for (int i = 0; i < kWriters; ++i) {
    const std::string number = std::to_string(i);
    EXPECT_EQ(stored.value("key" + number, ""), "v" + number);
  }
}

TEST_F(DiagDefaults, ReadShowsEveryKindOfValueDistinctly) {
  // A file another program wrote, holding every kind; the expected output
  // beside it was checked by hand against the documented forms.
  fs::create_directories(domain_.parent_path());
  fs::copy_file(testing::fixturePath("PropertyLists/every-kind.binary.plist"), domain_);
  const auto out = scratch_.path() / "out";
  ASSERT_TRUE(shell(diag("read") + " >'" + out.string() + "'"));
  const json expected =
      json::parse(contents(testing::fixturePath("PropertyLists/every-kind.binary.read.json")));
  // Compared as text, so that 3.5 and 1.0 cannot pass as integers.
  EXPECT_EQ(contents(out), expected.dump() + "\n");
}

}  // namespace
}  // namespace drovane
