/*
 * Checks that parseCommandLine returns either a filled CommandLine or an error with a message. No
 * arguments means a manual launch with a window system, and the options may come in any order
 * shown here.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace drovane {
namespace {

TEST(CommandLine, LaunchKindsAndModesAreReadFromTheArguments) {
  const auto plain = std::get<CommandLine>(parseCommandLine({}));
  EXPECT_EQ(plain.launchKind, LaunchKind::manual);
  EXPECT_FALSE(plain.headless);

  const auto login = std::get<CommandLine>(parseCommandLine({"--launched-as=login-item"}));
  EXPECT_EQ(login.launchKind, LaunchKind::loginItem);
  // --finder takes the argument after it as its value, so "t.json" is not read as an option.
  const auto service = std::get<CommandLine>(
      parseCommandLine({"--headless", "--launched-as=service", "--stdio", "--finder", "t.json"}));
  EXPECT_EQ(service.launchKind, LaunchKind::service);
  EXPECT_TRUE(service.headless);
  EXPECT_TRUE(service.stdio);
  EXPECT_EQ(service.finderTree, "t.json");
}

TEST(CommandLine, AnythingElseIsRefusedWithAReason) {
  // In turn: a kind that cannot be named, an empty kind, a repeated option, --stdio without
  // --headless, --finder without its value, and an unknown option.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--launched-as=manual"},
                                             {"--launched-as="},
                                             {"--launched-as=service", "--launched-as=login-item"},
                                             {"--stdio"},
                                             {"--headless", "--finder"},
                                             {"-psn_0_12345"}}) {
    const auto result = parseCommandLine(arguments);
    // Must stop the test on failure, because std::get on the other alternative throws.
    ASSERT_TRUE(std::holds_alternative<CommandLineError>(result)) << arguments.front();
    EXPECT_FALSE(std::get<CommandLineError>(result).message.empty());
  }
}

}  // namespace
}  // namespace drovane
