/*
 * Checks how a command line becomes the JSON request sent to a session. The first test compares
 * complete requests and then looks up each operation in the session's own table, so the command
 * parser and the table cannot drift apart. The second feeds malformed commands and expects no
 * request and an error text.
 */
#include <gtest/gtest.h>

#include "desktop/session/CtlCommand.h"
#include "desktop/session/SessionOperations.h"

namespace drovane::desktop {
namespace {

using nlohmann::json;

TEST(CtlCommand, CommandsBecomeControlRequests) {
  struct Case {
    std::vector<std::string> arguments;
    json request;
  };
  // Words are turned into typed values on the way: "3" becomes a number, "on" and "off" become
  // booleans, and the input and raw arguments are parsed as JSON. A click without an index means
  // item 0.
  const std::vector<Case> cases = {
      {{"state"}, {{"op", "state"}}},
      {{"watch"}, {{"op", "subscribe"}}},
      {{"copy", "Movies/a.mov", "Pictures/b", "--to", "Backups"},
       {{"op", "copy"}, {"sources", {"Movies/a.mov", "Pictures/b"}}, {"destination", "Backups"}}},
      {{"duplicate", "Documents/Report.pdf"},
       {{"op", "duplicate"}, {"sources", {"Documents/Report.pdf"}}}},
      {{"stop", "3"}, {{"op", "stop"}, {"operation", 3}}},
      {{"progress", "close"}, {{"op", "progressWindow"}, {"show", false}}},
      {{"dialog", "replace"}, {{"op", "dialog"}, {"answer", "replace"}}},
      {{"fault", "hung", "on"}, {{"op", "fault"}, {"hung", true}}},
      {{"fault", "press-fails", "off"}, {{"op", "fault"}, {"pressFails", false}}},
      {{"fault", "slow", "0.25"}, {{"op", "fault"}, {"slow", 0.25}}},
      {{"finder", "relaunch"}, {{"op", "finder.relaunch"}}},
      {{"trust", "com.x", "off"},
       {{"op", "trust"}, {"bundleIdentifier", "com.x"}, {"trusted", false}}},
      {{"prompt", "notifications", "com.x", "grant"},
       {{"op", "prompt.answer"},
        {"kind", "notifications"},
        {"bundleIdentifier", "com.x"},
        {"grant", true}}},
      {{"notification", "N1", "dismiss"},
       {{"op", "notification.respond"}, {"id", "N1"}, {"action", "dismiss"}}},
      {{"click"}, {{"op", "statusItem.click"}, {"index", 0}}},
      {{"input", "com.x", R"({"tap": "Quit"})"},
       {{"op", "input"}, {"bundleIdentifier", "com.x"}, {"input", {{"tap", "Quit"}}}}},
      {{"login-item", "drovane.desktop", "off"},
       {{"op", "loginItem.set"}, {"file", "drovane.desktop"}, {"enabled", false}}},
      {{"rate", "1e6"}, {{"op", "copyRate"}, {"bytesPerSecond", 1e6}}},
      {{"language", "ja"}, {{"op", "language"}, {"language", "ja"}}},
      {{"raw", R"({"op": "state"})"}, {{"op", "state"}}},
  };
  for (const Case& each : cases) {
    std::string error;
    auto request = ctlRequest(each.arguments, error);
    ASSERT_TRUE(request) << each.arguments[0] << ": " << error;
    // The whole object is compared, so a missing key, an extra one or a number sent as a string
    // fails.
    EXPECT_EQ(*request, each.request) << each.arguments[0];
    // Every command is an operation of the session's table ("subscribe"
    // belongs to the connection).
    const std::string op = (*request)["op"];
    // The lookup is made for the control caller, so an operation that this caller may not use
    // fails here too.
    EXPECT_TRUE(op == "subscribe" || findOperation(op, Caller::control)) << op;
  }
}

TEST(CtlCommand, WrongArgumentsAreRefusedWithTheUsage) {
  // The cases cover no command, an unknown one, and too few or too many arguments. Others have the
  // right count but a bad value: 1.5 is not a whole operation number, and "[1]" is valid JSON but
  // not an object.
  const std::vector<std::vector<std::string>> refused = {{},
                                                         {"format"},
                                                         {"copy", "a"},
                                                         {"stop", "x"},
                                                         {"stop", "1.5"},
                                                         {"fault", "hung", "maybe"},
                                                         {"fault", "slow", "soon"},
                                                         {"finder", "explode"},
                                                         {"raw", "[1]"},
                                                         {"input", "com.x", "not json"},
                                                         {"language"},
                                                         {"language", "ja", "de"},
                                                         {"state", "extra"}};
  for (const auto& arguments : refused) {
    std::string error;
    EXPECT_FALSE(ctlRequest(arguments, error)) << (arguments.empty() ? "" : arguments[0]);
    // Refusal must come with a reason, since an empty text would leave the user with nothing to
    // read.
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace drovane::desktop
