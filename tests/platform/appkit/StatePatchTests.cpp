/*
 * Tests the patch format that turns one JSON state into another, both by round trip and by its
 * exact wire form. A patch is computed from an old and a new state, then applied to a copy of the
 * old one, which must come out equal to the new. Patches that do not fit must report a problem and
 * leave the state as it was, even when an earlier operation in the same patch was valid.
 */
#include <gtest/gtest.h>

#include "platform/appkit/StatePatch.h"

namespace drovane {
namespace {

using nlohmann::json;

// Takes the state by value, so the caller's copy stays as it was; an empty result from
// applyStatePatch means success.
json patched(json state, const json& patch) {
  auto problem = applyStatePatch(state, patch);
  EXPECT_EQ(problem, std::nullopt) << patch;
  return state;
}

TEST(StatePatch, RebuildsTheNewStateFromTheOld) {
  // The pairs cover lists that grow and shrink, keys holding the path characters "/" and "~",
  // empty keys, null values, and a root that changes from a list to an object.
  const std::pair<json, json> cases[] = {
      {json::parse(R"({"a": 1, "b": [1, 2, 3]})"), json::parse(R"({"a": 2, "b": [1, 2, 3]})")},
      {json::parse(R"({"rows": [{"f": 0.1}, {"f": 0.2}]})"),
       json::parse(R"({"rows": [{"f": 0.1}, {"f": 0.3}, {"f": 0.0}, {"f": 0.5}]})")},
      {json::parse(R"({"rows": [{"f": 0.1}, {"f": 0.2}, {"f": 0.3}]})"),
       json::parse(R"({"rows": [{"f": 0.2}]})")},
      {json::parse(R"({"a/b": 1, "c~d": 2, "gone": true})"),
       json::parse(R"({"a/b": 3, "c~d": 4, "new": null})")},
      {json::parse(R"({"title": null})"), json::parse(R"({"title": " 45%"})")},
      {json::parse(R"([1, 2])"), json::parse(R"({"now": "an object"})")},
      {json::parse(R"({"": 1, "a": {"": 2}})"), json::parse(R"({"": 3, "a": {"": 4}})")},
      {json::parse(R"({"deep": {"deeper": {"list": []}}})"),
       json::parse(R"({"deep": {"deeper": {"list": [[1], {"x": 2}]}}})")},
      {json::parse(R"({"w": [{"rows": [{"f": 0.1, "t": "a"}, {"f": 0.2, "t": "b"}]}]})"),
       json::parse(R"({"w": [{"rows": [{"f": 0.3, "t": "c"}, {"f": 0.4, "t": "d"}]}]})")},
  };
  for (const auto& [from, to] : cases) {
    const json patch = statePatch(from, to);
    EXPECT_EQ(patched(from, patch), to) << from << " -> " << to << " by " << patch;
  }
  EXPECT_TRUE(statePatch(cases[0].second, cases[0].second).empty());
}

// The wire form the page reads (page/patch.js): the same field of the next
// row repeats the previous path at both ends.
TEST(StatePatch, NeighbouringRowsShareTheirPaths) {
  const json before = json::parse(R"({"w": [{"rows": [{"f": 0.5, "t": "44 MB"},
      {"f": 0.5, "t": "44 MB"}]}]})");
  const json after = json::parse(R"({"w": [{"rows": [{"f": 0.6, "t": "45 MB"},
      {"f": 0.7, "t": "46 MB"}]}]})");
  // Counts are in path segments. After "w/0/rows/0/f", the entry 3, "1", 1 keeps "w/0/rows", adds
  // "1" and keeps the final "f", giving "w/0/rows/1/f". Handling field f in both rows before t
  // lets the entry for the second row repeat.
  EXPECT_EQ(statePatch(before, after), json::parse(R"([
      ["r", 0, "w/0/rows/0/f", 0, 0.6],
      ["r", 3, "1", 1, 0.7],
      ["r", 3, "0/t", 0, "45 MB"],
      ["r", 3, "1", 1, "46 MB"]])"));
  // A null middle with both counts 0 is the empty path, so the whole state is replaced.
  EXPECT_EQ(statePatch(json::array({1}), json{{"whole", true}}),
            json::parse(R"([["r", 0, null, 0, {"whole": true}]])"));
}

TEST(StatePatch, KeepsTheOrderOfAddsAndDeletes) {
  const json before = json::parse(R"({"rows": ["a", "b", "c"], "n": 1})");
  const json after = json::parse(R"({"rows": ["x"], "n": 2})");
  // Deletes from the end: each index still names the element it meant.
  EXPECT_EQ(patched(before, statePatch(before, after)), after);
}

TEST(StatePatch, APatchThatDoesNotFitLeavesTheStateAsItWas) {
  const json state = json::parse(R"({"windows": [{"alpha": 1}], "title": "x"})");
  // Among the misfits are indexes with a leading zero or a minus sign, shared counts longer than
  // the previous path, an unknown escape "~2", and entries with too few or too many fields. The
  // pair ending in "windows/9" starts with a valid replacement, which must be undone when the
  // second entry fails.
  const char* patches[] = {
      R"("not a list")",
      R"([["r", 0, "windows/4/alpha", 0, 0]])",
      R"([["r", 0, "windows/01/alpha", 0, 0]])",
      R"([["r", 0, "windows/-1/alpha", 0, 0]])",
      R"([["r", 0, "title/deeper", 0, 0]])",
      R"([["r", 0, "nothing", 0, 0]])",
      R"([["d", 0, "nothing", 0]])",
      R"([["r", 0, "title", 0]])",
      R"([["d", 0, "title", 0, 1]])",
      R"([["x", 0, "title", 0, 1]])",
      R"([["r", 5, "title", 0, 1]])",
      R"([["r", 0, "title", 0, 1], ["r", 1, "alpha", 1, 2]])",
      R"([["r", -1, "title", 0, 1]])",
      R"([["r", 0, "ti~2tle", 0, 1]])",
      R"([["d", 0, null, 0]])",
      R"([["r", 0, "title", 0, "changed"], ["r", 0, "windows/9", 0, 1]])",
      R"([[]])",
  };
  for (const char* text : patches) {
    json changed = state;
    EXPECT_NE(applyStatePatch(changed, json::parse(text)), std::nullopt) << text;
    EXPECT_EQ(changed, state) << text;
  }
}

}  // namespace
}  // namespace drovane
