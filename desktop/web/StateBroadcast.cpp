/*
 * Keeps the latest whole state and feeds each listener a queue of serialised frames. A publish
 * diffs the new state against the kept one, replaces it, and queues one shared patch frame for the
 * registered listeners; connection threads take frames out through next. The broadcast's mutex
 * orders publishes, registrations and closing. It is taken before a listener's own mutex, while
 * next takes only the latter.
 */
#include "desktop/web/StateBroadcast.h"

#include <algorithm>
#include <utility>

#include "platform/appkit/StatePatch.h"

namespace drovane {

namespace {

// The system clock, because the page measures latency from this stamp; a steady clock has no epoch
// in common with it.
double wallMilliseconds() {
  using namespace std::chrono;
  return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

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
  // Waiting frames go out before the end is reported, so patches queued before close still arrive;
  // an overflow empties the queue first.
  if (!frames_.empty()) {
    std::shared_ptr<const std::string> frame = std::move(frames_.front());
    frames_.pop_front();
    return Next{Wait::frame, *frame};
  }
  return Next{ended_ ? Wait::ended : Wait::timeout, {}};
}

// A limit of 0 would end each listener at its first patch, so it is raised to 1.
StateBroadcast::StateBroadcast(nlohmann::json initial, std::size_t queueLimit)
    : state_(std::move(initial)), queueLimit_(std::max<std::size_t>(queueLimit, 1)) {}

void StateBroadcast::publish(nlohmann::json state) {
  // Latency counts from the moment the session has the change.
  const double receivedAt = wallMilliseconds();
  std::lock_guard lock(mutex_);
  if (closed_) return;
  nlohmann::json operations = statePatch(state_, state);
  if (operations.empty()) return;
  state_ = std::move(state);
  // The initial state is revision 1, so the first patch carries 2.
  ++revision_;
  auto frame = std::make_shared<const std::string>(eventFrame(
      "patch", {{"revision", revision_}, {"sentAt", receivedAt}, {"ops", std::move(operations)}}));
  lastPatchBytes_ = frame->size();
  deliver(frame);
}

void StateBroadcast::deliver(const std::shared_ptr<const std::string>& frame) {
  // Runs with mutex_ held by publish. With a limit of 512, a listener that already has 512 frames
  // waiting is ended and dropped, as are entries whose listener no longer exists.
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
  // Snapshot and registration share one lock, so no publish falls between them to be missed or
  // sent twice.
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
  // Expired entries stay in the list until the next delivered patch, so they are skipped here.
  return static_cast<std::size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                                [](const auto& weak) { return !weak.expired(); }));
}

std::size_t StateBroadcast::lastPatchBytes() const {
  std::lock_guard lock(mutex_);
  return lastPatchBytes_;
}

}  // namespace drovane
