/*
 * Checks how scenario JSON becomes a Scenario and how single file operations change a folder. The
 * loading tests hand JSON text and a root path to loadScenario, which yields either a Scenario or
 * a ScenarioError: good input is compared field by field, bad input by its exact message. The
 * FileOperation tests skip the JSON and call applyFileOperation on a temporary folder, where
 * nullopt means success and a value is the refusal. Each test builds its own input, so they can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "replay/FileOperation.h"
#include "replay/Scenario.h"
#include "support/TemporaryFolder.h"

namespace drovane {
namespace {

using nlohmann::json;

// The result points into `load`, so the load must outlive its use. A refused scenario marks the
// test as failed but does not stop it: the caller then reads a static empty Scenario, which stays
// valid after the return.
const Scenario& loaded(const ScenarioLoad& load) {
  if (const auto* error = std::get_if<ScenarioError>(&load)) {
    ADD_FAILURE() << error->message;
    static const Scenario empty;
    return empty;
  }
  return std::get<Scenario>(load);
}

TEST(Scenario, ReadsTheWorldAndStepsInTimeOrderKeepingTheFileOrderOfEqualTimes) {
  const auto load = loadScenario(R"({
    "defaults": {"finishTiming": "all", "finishSeconds": 10, "qaTrace": true, "old": null},
    "trusted": false, "frontmost": 77,
    "fs": [{"op": "mkdir", "path": "D"}, {"op": "write", "path": "D/a", "size": 1234}],
    "until": 30,
    "steps": [
      {"at": 5.0, "trusted": true},
      {"at": 1.0, "finder": {"pid": 612, "windows": [{"id": "w", "title": "$ROOT"}]}},
      {"at": 5.0, "cancel": 0, "frontmost": null},
      {"at": 7.0, "scanCost": 1.6, "checkCost": 2.5, "fs": [{"op": "remove", "path": "D/a"}]}
    ]})",
                                 "/tmp/replay root");
  const Scenario& scenario = loaded(load);

  // The expected order is by key, not as written: the JSON puts finishTiming before finishSeconds.
  // A null value arrives as nullopt, which stands for removing the key.
  EXPECT_EQ(scenario.defaults, (std::vector<DefaultsChange>{{"finishSeconds", DefaultsValue(10)},
                                                            {"finishTiming", DefaultsValue("all")},
                                                            {"old", std::nullopt},
                                                            {"qaTrace", DefaultsValue(true)}}));
  EXPECT_FALSE(scenario.trusted);
  EXPECT_EQ(scenario.frontmost, 77);
  ASSERT_EQ(scenario.fs.size(), 2u);
  EXPECT_EQ(scenario.fs[1], (FileOperation{FileOperation::Kind::write, "D/a", 1234}));
  EXPECT_EQ(scenario.until, 30);

  // The steps are written at 5, 1, 5 and 7 and must come out as 1, 5, 5, 7. The two at 5.0 keep
  // their written order, so index 1 is the one with `trusted` and index 2 the one with `cancel`.
  // An unstable sort could swap them.
  ASSERT_EQ(scenario.steps.size(), 4u);
  EXPECT_EQ(scenario.steps[0].at, 1.0);
  ASSERT_TRUE(scenario.steps[0].finder);
  EXPECT_EQ(scenario.steps[0].finder->pid, 612);
  EXPECT_TRUE(scenario.steps[1].trusted == true);
  EXPECT_EQ(scenario.steps[2].cancel, 0u);
  // Two optionals are nested here: the outer one says the step mentions frontmost at all, the
  // inner one is empty for a JSON null. Without the outer check, the dereference below would be
  // undefined for a missing key.
  ASSERT_TRUE(scenario.steps[2].frontmost);
  EXPECT_EQ(*scenario.steps[2].frontmost, std::nullopt);
  EXPECT_EQ(scenario.steps[3].scanCost, 1.6);
  EXPECT_EQ(scenario.steps[3].checkCost, 2.5);
  EXPECT_EQ(scenario.steps[3].fs[0].kind, FileOperation::Kind::remove);
}

// The last step at 4.5 gives 4.5 + 10 = 14.5; with no steps the count starts at 0 and gives 10.
TEST(Scenario, EndsTenSecondsAfterTheLastStepWhenUntilIsMissing) {
  EXPECT_EQ(loaded(loadScenario(R"({"steps": [{"at": 4.5}]})", "/r")).until, 14.5);
  EXPECT_EQ(loaded(loadScenario("{}", "/r")).until, 10);
}

struct BadScenario {
  const char* name;
  const char* json;
  const char* message;

  // GoogleTest finds this by argument-dependent lookup and shows the case's name in its output
  // instead of the raw struct.
  friend void PrintTo(const BadScenario& c, std::ostream* out) { *out << c.name; }
};

class BadScenarioTest : public ::testing::TestWithParam<BadScenario> {};

TEST_P(BadScenarioTest, IsRefusedWithWhereAndWhat) {
  const auto load = loadScenario(GetParam().json, "/r");
  const auto* error = std::get_if<ScenarioError>(&load);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->message, GetParam().message);
}

// The names become part of the test names, so they must be unique and use only letters, digits and
// underscores. The messages are compared whole, so rewording one in the loader means changing it
// here. In the last case the Finder tree's own message follows the step's path, separated by a
// colon.
INSTANTIATE_TEST_SUITE_P(
    Scenario, BadScenarioTest,
    ::testing::Values(
        BadScenario{"NotJSON", "{", "scenario: not valid JSON"},
        BadScenario{"NotAnObject", "[]", "scenario: must be an object"},
        BadScenario{"UnknownKey", R"({"unitl": 3})", "unitl: unknown key"},
        BadScenario{"StepUnknownKey", R"({"steps": [{"at": 1, "finderr": {}}]})",
                    "steps[0].finderr: unknown key"},
        BadScenario{"StepWithoutTime", R"({"steps": [{"trusted": true}]})",
                    "steps[0].at: is required"},
        BadScenario{"NegativeTime", R"({"steps": [{"at": -1}]})",
                    "steps[0].at: must be at least 0 seconds"},
        BadScenario{"TooLong", R"({"until": 100000})", "until: must be at most 86400 seconds"},
        BadScenario{"StepAfterUntil", R"({"until": 2, "steps": [{"at": 3}]})",
                    "steps: a step comes after until"},
        BadScenario{"TrustedNotBoolean", R"({"trusted": "yes"})", "trusted: must be true or false"},
        BadScenario{"BadPid", R"({"frontmost": 0})",
                    "frontmost: must be a positive process id or null"},
        BadScenario{"NegativeCancel", R"({"steps": [{"at": 1, "cancel": -1}]})",
                    "steps[0].cancel: must be a whole number, at least 0"},
        BadScenario{"NegativeCost", R"({"steps": [{"at": 1, "scanCost": -0.5}]})",
                    "steps[0].scanCost: must be at least 0 seconds"},
        BadScenario{"UnknownOperation", R"({"fs": [{"op": "chmod", "path": "a"}]})",
                    "fs[0].op: must be \"mkdir\", \"write\" or \"remove\""},
        BadScenario{"AbsolutePath", R"({"fs": [{"op": "write", "path": "/etc/passwd"}]})",
                    "fs[0].path: must be a relative path inside $ROOT, without \".\" or \"..\""},
        BadScenario{"PathLeavingTheFolder", R"({"fs": [{"op": "remove", "path": "D/../../x"}]})",
                    "fs[0].path: must be a relative path inside $ROOT, without \".\" or \"..\""},
        BadScenario{"SizeOnMkdir", R"({"fs": [{"op": "mkdir", "path": "D", "size": 3}]})",
                    "fs[0].size: only a write has a size"},
        BadScenario{"NullInsideAValue", R"({"defaults": {"list": [1, null]}})",
                    "defaults.list[1]: cannot be stored (null removes a key only directly under "
                    "defaults)"},
        BadScenario{"BrokenFinderTree",
                    R"({"steps": [{"at": 0, "finder": {"windows": [{"titel": "x"}]}}]})",
                    "steps[0].finder: windows[0].titel: unknown key"}),
    [](const auto& info) { return std::string(info.param.name); });

// `levels` arrays nested in one another, as the value of the key "k".
std::string nestedDefaults(int levels) {
  // With `levels` 2 the value is [[]]. It must be at least 1, since 0 would leave the key without
  // a value and the text would not be JSON.
  return R"({"defaults": {"k": )" + std::string(static_cast<std::size_t>(levels), '[') +
         std::string(static_cast<std::size_t>(levels), ']') + "}}";
}

TEST(Scenario, RefusesPreferencesNestedDeeperThanTheBound) {
  EXPECT_TRUE(
      std::holds_alternative<Scenario>(loadScenario(nestedDefaults(kMaxDefaultsDepth), "/r")));

  std::string where = "defaults.k";
  // Adds one "[0]" per allowed level. The value of k is itself level 1, so 64 index steps lead to
  // level 65, the first one past the bound. Both depths below must report this same place, however
  // much deeper the input goes.
  for (int level = 1; level < kMaxDefaultsDepth + 1; ++level) where += "[0]";
  for (const int levels : {kMaxDefaultsDepth + 1, 30'000}) {
    const auto load = loadScenario(nestedDefaults(levels), "/r");
    const auto* error = std::get_if<ScenarioError>(&load);
    ASSERT_NE(error, nullptr) << levels;
    EXPECT_EQ(error->message, where + ": nests arrays and objects deeper than 64 levels");
  }
  // Objects count as levels too, in steps as at the start.
  std::string objects = "1";
  // The 1 inside 64 objects sits as deep as the 65th array above, so this is refused although the
  // innermost value is a plain number.
  for (int level = 0; level < kMaxDefaultsDepth; ++level) objects = R"({"a": )" + objects + "}";
  const auto load =
      loadScenario(R"({"steps": [{"at": 0, "defaults": {"k": )" + objects + "}}]}", "/r");
  const auto* error = std::get_if<ScenarioError>(&load);
  ASSERT_NE(error, nullptr);
  // rfind with position 0 matches only at the start, so this is a prefix test.
  EXPECT_EQ(error->message.rfind("steps[0].defaults.k.a.a.", 0), 0u) << error->message;
}

TEST(FileOperation, RunsInsideTheFolderAndCreatesWhatIsMissing) {
  testing::TemporaryFolder root;
  using Kind = FileOperation::Kind;
  EXPECT_EQ(applyFileOperation(root.path(), {Kind::write, "A/B/file", 4096}), std::nullopt);
  EXPECT_EQ(std::filesystem::file_size(root.path() / "A/B/file"), 4096u);
  // A second write replaces the content: the size becomes 10, not 4106.
  EXPECT_EQ(applyFileOperation(root.path(), {Kind::write, "A/B/file", 10}), std::nullopt);
  EXPECT_EQ(std::filesystem::file_size(root.path() / "A/B/file"), 10u);

  EXPECT_EQ(applyFileOperation(root.path(), {Kind::mkdir, "A/C/D", 0}), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_directory(root.path() / "A/C/D"));

  // A still holds B/file and C/D, so remove has to take the whole tree. Removing it again below
  // counts as success.
  EXPECT_EQ(applyFileOperation(root.path(), {Kind::remove, "A", 0}), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(root.path() / "A"));
  EXPECT_EQ(applyFileOperation(root.path(), {Kind::remove, "A", 0}), std::nullopt);
}

TEST(FileOperation, RefusesPathsThatLeaveTheFolderEvenWhenBuiltInCode) {
  testing::TemporaryFolder outer;
  // The root lies one level down so that "../keep" names a real file, whose survival can be
  // checked at the end.
  const auto root = outer.path() / "root";
  std::filesystem::create_directory(root);
  outer.writeFile("keep", "x");

  // These paths never pass the scenario loader, so applyFileOperation must refuse them itself: a
  // parent step, an absolute path, an empty path and a "." part.
  for (const char* path : {"../keep", "/tmp", "", "a/./b"}) {
    const auto error = applyFileOperation(root, {FileOperation::Kind::remove, path, 0});
    EXPECT_TRUE(error.has_value()) << path;
  }
  EXPECT_TRUE(std::filesystem::exists(outer.path() / "keep"));
}

TEST(FileOperation, SaysWhatStandsInTheWay) {
  testing::TemporaryFolder root;
  root.writeFile("file", "x");
  root.makeFolder("D/E");
  using Kind = FileOperation::Kind;
  // The cases run in turn on one folder, so each refusal must leave it unchanged for the next. For
  // file/a/b the message names `file`, the part that blocks the path, not the missing file/a.
  const struct {
    FileOperation operation;
    const char* message;
  } cases[] = {
      {{Kind::mkdir, "file/sub", 0}, "mkdir file/sub: file is a file, not a folder"},
      {{Kind::mkdir, "file", 0}, "mkdir file: file is a file, not a folder"},
      {{Kind::write, "file/a/b", 5}, "write file/a/b: file is a file, not a folder"},
      {{Kind::write, "D/E", 5},
       "write D/E: a folder is there; a write makes a file (remove the folder first)"},
  };
  // An operation that succeeds returns nullopt, which equals no message, so it fails here too.
  for (const auto& c : cases) EXPECT_EQ(applyFileOperation(root.path(), c.operation), c.message);
  EXPECT_TRUE(std::filesystem::is_directory(root.path() / "D/E"));
  EXPECT_EQ(std::filesystem::file_size(root.path() / "file"), 1u);
}

}  // namespace
}  // namespace drovane
