#include <gtest/gtest.h>

#include <thread>

#include "desktop/web/StateBroadcast.h"

namespace drovane {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Applies the compact operations the way the page does, so the round trip
// proves that what the page rebuilds equals what was published.
json applied(json state, const json& operations) {
  for (const json& operation : operations) {
    const std::string op = operation[0];
    std::string path = operation[1];
    if (path.empty()) {
      state = operation[2];
      continue;
    }
    std::size_t slash = path.rfind('/');
    json::json_pointer parentPointer(path.substr(0, slash));
    std::string last = path.substr(slash + 1);
    json& parent = state[parentPointer];
    std::string key;
    for (std::size_t i = 0; i < last.size(); ++i) {
      if (last[i] == '~' && i + 1 < last.size()) {
        key.push_back(last[++i] == '0' ? '~' : '/');
      } else {
        key.push_back(last[i]);
      }
    }
    if (parent.is_array()) {
      if (op == "a" && key == "-") {
        parent.push_back(operation[2]);
      } else if (op == "d") {
        parent.erase(std::stoul(key));
      } else {
        parent[std::stoul(key)] = operation[2];
      }
    } else if (op == "d") {
      parent.erase(key);
    } else {
      parent[key] = operation[2];
    }
  }
  return state;
}

// Expands compact operations back to whole paths, as the page does.
json expanded(const json& compact) {
  json operations = json::array();
  std::vector<std::string> previous;
  for (const json& entry : compact) {
    if (entry[2].is_null()) {
      operations.push_back({entry[0], "", entry[4]});
      previous.clear();
      continue;
    }
    std::vector<std::string> path(previous.begin(), previous.begin() + entry[1].get<std::size_t>());
    std::string middle = entry[2];
    std::size_t start = 0;
    while (true) {
      std::size_t slash = middle.find('/', start);
      path.push_back(middle.substr(start, slash - start));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    std::size_t back = entry[3];
    path.insert(path.end(), previous.end() - back, previous.end());
    std::string pointer;
    for (const std::string& segment : path) pointer += "/" + segment;
    json operation = {entry[0], pointer};
    if (entry.size() > 4) operation.push_back(entry[4]);
    operations.push_back(operation);
    previous = path;
  }
  return operations;
}

json dataOf(const std::string& frame) {
  std::size_t start = frame.find("data: ");
  return json::parse(frame.substr(start + 6, frame.find('\n', start) - start - 6));
}

TEST(PatchOperations, RebuildTheNewStateFromTheOld) {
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
  };
  for (const auto& [from, to] : cases) {
    json operations = patchOperations(from, to);
    EXPECT_EQ(applied(from, operations), to) << from << " -> " << to << " by " << operations;
    EXPECT_EQ(applied(from, expanded(compactOperations(operations))), to)
        << compactOperations(operations);
  }
}

TEST(PatchOperations, AProgressTickSendsOnlyWhatChanged) {
  json before = json::parse(R"({"windows": [{"id": "w2", "content": {"type": "vstack",
      "children": [{"type": "text", "text": "Copying a"}, {"type": "progress", "fraction": 0.41}]}}]})");
  json after = before;
  after["windows"][0]["content"]["children"][1]["fraction"] = 0.42;
  EXPECT_EQ(patchOperations(before, after),
            json::parse(R"([["r", "/windows/0/content/children/1/fraction", 0.42]])"));
  EXPECT_TRUE(patchOperations(after, after).empty());
}

TEST(CompactOperations, TheSameFieldOfNeighbouringRowsRepeatsBothEndsOfItsPath) {
  json operations = json::parse(R"([
      ["r", "/w/0/rows/7/fraction", 0.5],
      ["r", "/w/0/rows/7/text", "45 MB"],
      ["r", "/w/0/rows/8/fraction", 0.6],
      ["r", "/w/0/rows/8/text", "46 MB"]])");
  EXPECT_EQ(compactOperations(operations), json::parse(R"([
      ["r", 0, "w/0/rows/7/fraction", 0, 0.5],
      ["r", 3, "8", 1, 0.6],
      ["r", 3, "7/text", 0, "45 MB"],
      ["r", 3, "8", 1, "46 MB"]])"));
  // With an add or a delete the order is kept: indexes depend on it.
  json mixed =
      json::parse(R"([["r", "/rows/1/text", "b"], ["d", "/rows/2"], ["r", "/rows/0/text", "a"]])");
  EXPECT_EQ(compactOperations(mixed), json::parse(R"([
      ["r", 0, "rows/1/text", 0, "b"], ["d", 1, "2", 0], ["r", 1, "0/text", 0, "a"]])"));
  EXPECT_EQ(compactOperations(json::parse(R"([["r", "", {"whole": true}]])")),
            json::parse(R"([["r", 0, null, 0, {"whole": true}]])"));
}

TEST(StateBroadcast, AListenerGetsTheWholeStateThenEachChangeInOrder) {
  StateBroadcast broadcast(json{{"n", 0}});
  std::shared_ptr<StateListener> listener = broadcast.listen();
  broadcast.publish(json{{"n", 1}});
  broadcast.publish(json{{"n", 1}});  // unchanged: nothing sent
  broadcast.publish(json{{"n", 2}});

  StateListener::Next first = listener->next(0ms);
  ASSERT_EQ(first.wait, StateListener::Wait::frame);
  EXPECT_EQ(first.frame.rfind("event: state\n", 0), 0u);
  json whole = dataOf(first.frame);
  EXPECT_EQ(whole["state"], json({{"n", 0}}));
  EXPECT_EQ(whole["revision"], 1);
  EXPECT_TRUE(whole["sentAt"].is_number());

  for (int n : {1, 2}) {
    StateListener::Next patch = listener->next(0ms);
    ASSERT_EQ(patch.wait, StateListener::Wait::frame);
    EXPECT_EQ(patch.frame.rfind("event: patch\n", 0), 0u);
    EXPECT_EQ(dataOf(patch.frame)["revision"], n + 1);
    EXPECT_EQ(dataOf(patch.frame)["ops"], json::array({json::array({"r", 0, "n", 0, n})}));
  }
  EXPECT_EQ(listener->next(0ms).wait, StateListener::Wait::timeout);

  // A page connecting later starts from the latest state.
  json later = dataOf(broadcast.listen()->next(0ms).frame);
  EXPECT_EQ(later["state"], json({{"n", 2}}));
  EXPECT_EQ(later["revision"], 3);
}

TEST(StateBroadcast, AListenerThatFallsBehindIsEndedNotWaitedFor) {
  StateBroadcast broadcast(json{{"n", 0}}, 3);
  std::shared_ptr<StateListener> slow = broadcast.listen();
  for (int n = 1; n <= 5; ++n) broadcast.publish(json{{"n", n}});
  EXPECT_EQ(slow->next(0ms).wait, StateListener::Wait::ended);
  EXPECT_EQ(broadcast.listenerCount(), 0u);
}

TEST(StateBroadcast, ClosingWakesAWaitingListener) {
  StateBroadcast broadcast(json::object());
  std::shared_ptr<StateListener> listener = broadcast.listen();
  ASSERT_EQ(listener->next(0ms).wait, StateListener::Wait::frame);
  std::thread closer([&] { broadcast.close(); });
  EXPECT_EQ(listener->next(10s).wait, StateListener::Wait::ended);
  closer.join();
  EXPECT_EQ(broadcast.listen()->next(0ms).wait, StateListener::Wait::ended);
}

TEST(EventFrame, KeepsNewlinesInsideStringsOnOneDataLine) {
  std::string frame = eventFrame("state", json{{"title", "two\nlines"}});
  EXPECT_EQ(frame, "event: state\ndata: {\"title\":\"two\\nlines\"}\n\n");
}

}  // namespace
}  // namespace drovane
