#include "desktop/web/StateBroadcast.h"

#include <algorithm>
#include <utility>

namespace drovane {

namespace {

std::string pointerToken(const std::string& key) {
  std::string escaped;
  escaped.reserve(key.size());
  for (char c : key) {
    if (c == '~') {
      escaped += "~0";
    } else if (c == '/') {
      escaped += "~1";
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

void collectOperations(const nlohmann::json& from, const nlohmann::json& to,
                       const std::string& path, nlohmann::json& operations) {
  if (from.type() != to.type()) {
    operations.push_back({"r", path, to});
    return;
  }
  if (from.is_object()) {
    for (auto it = from.begin(); it != from.end(); ++it) {
      std::string child = path + "/" + pointerToken(it.key());
      auto there = to.find(it.key());
      if (there == to.end()) {
        operations.push_back({"d", child});
      } else {
        collectOperations(it.value(), *there, child, operations);
      }
    }
    for (auto it = to.begin(); it != to.end(); ++it) {
      if (!from.contains(it.key())) {
        operations.push_back({"a", path + "/" + pointerToken(it.key()), it.value()});
      }
    }
    return;
  }
  if (from.is_array()) {
    const std::size_t common = std::min(from.size(), to.size());
    for (std::size_t i = 0; i < common; ++i) {
      collectOperations(from[i], to[i], path + "/" + std::to_string(i), operations);
    }
    for (std::size_t i = common; i < to.size(); ++i) {
      operations.push_back({"a", path + "/-", to[i]});
    }
    // From the end, so each index still names the element it meant.
    for (std::size_t i = from.size(); i > common; --i) {
      operations.push_back({"d", path + "/" + std::to_string(i - 1)});
    }
    return;
  }
  if (from != to) operations.push_back({"r", path, to});
}

std::vector<std::string_view> segments(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    path.remove_prefix(1);  // the '/' before each segment
    std::size_t next = path.find('/');
    parts.push_back(path.substr(0, next));
    if (next == std::string_view::npos) break;
    path.remove_prefix(next);
  }
  return parts;
}

double wallMilliseconds() {
  using namespace std::chrono;
  return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

nlohmann::json patchOperations(const nlohmann::json& from, const nlohmann::json& to) {
  nlohmann::json operations = nlohmann::json::array();
  collectOperations(from, to, "", operations);
  return operations;
}

nlohmann::json compactOperations(const nlohmann::json& operations) {
  // Replaces alone touch disjoint paths, so their order is free: ordered by
  // their paths read from the end, the same field of neighbouring rows comes
  // together and most of each path repeats the previous one at both ends.
  std::vector<const nlohmann::json*> ordered;
  bool replacesOnly = true;
  for (const nlohmann::json& operation : operations) {
    ordered.push_back(&operation);
    replacesOnly = replacesOnly && operation[0] == "r";
  }
  if (replacesOnly) {
    std::stable_sort(
        ordered.begin(), ordered.end(), [](const nlohmann::json* a, const nlohmann::json* b) {
          std::vector<std::string_view> left = segments((*a)[1].get_ref<const std::string&>());
          std::vector<std::string_view> right = segments((*b)[1].get_ref<const std::string&>());
          return std::lexicographical_compare(left.rbegin(), left.rend(), right.rbegin(),
                                              right.rend());
        });
  }

  nlohmann::json compact = nlohmann::json::array();
  std::string previousPath;
  for (const nlohmann::json* operation : ordered) {
    const std::string& path = (*operation)[1].get_ref<const std::string&>();
    std::vector<std::string_view> before = segments(previousPath);
    std::vector<std::string_view> now = segments(path);
    // At least one segment stays in the middle, so a middle is never empty
    // (an empty one would name the key "").
    std::size_t front = 0;
    while (front < before.size() && front + 1 < now.size() && before[front] == now[front]) ++front;
    std::size_t back = 0;
    while (front + back < before.size() && front + back + 1 < now.size() &&
           before[before.size() - 1 - back] == now[now.size() - 1 - back]) {
      ++back;
    }
    std::string middle;
    for (std::size_t i = front; i < now.size() - back; ++i) {
      if (i > front) middle.push_back('/');
      middle.append(now[i]);
    }
    // The whole state replaced has no path at all.
    nlohmann::json entry = {(*operation)[0], front,
                            now.empty() ? nlohmann::json() : nlohmann::json(middle), back};
    if (operation->size() > 2) entry.push_back((*operation)[2]);
    compact.push_back(std::move(entry));
    previousPath = path;
  }
  return compact;
}

std::string eventFrame(const char* name, const nlohmann::json& data) {
  // Compact dumps escape every newline inside strings, so the data stays on
  // one line as the event-stream format requires. Invalid UTF-8 from a file
  // name is replaced rather than thrown on.
  return std::string("event: ") + name +
         "\ndata: " + data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n\n";
}

StateListener::Next StateListener::next(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  ready_.wait_for(lock, timeout, [this] { return ended_ || !frames_.empty(); });
  if (!frames_.empty()) {
    std::shared_ptr<const std::string> frame = std::move(frames_.front());
    frames_.pop_front();
    return Next{Wait::frame, *frame};
  }
  return Next{ended_ ? Wait::ended : Wait::timeout, {}};
}

StateBroadcast::StateBroadcast(nlohmann::json initial, std::size_t queueLimit)
    : state_(std::move(initial)), queueLimit_(std::max<std::size_t>(queueLimit, 1)) {}

void StateBroadcast::publish(nlohmann::json state) {
  // Latency counts from the moment the session has the change.
  const double receivedAt = wallMilliseconds();
  std::lock_guard lock(mutex_);
  if (closed_) return;
  nlohmann::json operations = patchOperations(state_, state);
  if (operations.empty()) return;
  state_ = std::move(state);
  ++revision_;
  auto frame = std::make_shared<const std::string>(
      eventFrame("patch", {{"revision", revision_},
                           {"sentAt", receivedAt},
                           {"ops", compactOperations(operations)}}));
  lastPatchBytes_ = frame->size();
  deliver(frame);
}

void StateBroadcast::deliver(const std::shared_ptr<const std::string>& frame) {
  std::erase_if(listeners_, [&](const std::weak_ptr<StateListener>& weak) {
    std::shared_ptr<StateListener> listener = weak.lock();
    if (!listener) return true;
    std::lock_guard listenerLock(listener->mutex_);
    if (listener->frames_.size() >= queueLimit_) {
      listener->ended_ = true;
      listener->frames_.clear();
    } else {
      listener->frames_.push_back(frame);
    }
    listener->ready_.notify_one();
    return listener->ended_;
  });
}

std::shared_ptr<StateListener> StateBroadcast::listen() {
  auto listener = std::make_shared<StateListener>();
  std::lock_guard lock(mutex_);
  if (closed_) {
    listener->ended_ = true;
    return listener;
  }
  listener->frames_.push_back(std::make_shared<const std::string>(eventFrame(
      "state", {{"revision", revision_}, {"sentAt", wallMilliseconds()}, {"state", state_}})));
  listeners_.push_back(listener);
  return listener;
}

void StateBroadcast::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  for (const std::weak_ptr<StateListener>& weak : listeners_) {
    if (std::shared_ptr<StateListener> listener = weak.lock()) {
      std::lock_guard listenerLock(listener->mutex_);
      listener->ended_ = true;
      listener->ready_.notify_all();
    }
  }
  listeners_.clear();
}

nlohmann::json StateBroadcast::current() const {
  std::lock_guard lock(mutex_);
  return state_;
}

std::uint64_t StateBroadcast::revision() const {
  std::lock_guard lock(mutex_);
  return revision_;
}

std::size_t StateBroadcast::listenerCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                                [](const auto& weak) { return !weak.expired(); }));
}

std::size_t StateBroadcast::lastPatchBytes() const {
  std::lock_guard lock(mutex_);
  return lastPatchBytes_;
}

}  // namespace drovane
