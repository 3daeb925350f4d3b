#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace drovane {

class StateBroadcast;

// One page's view of the broadcast: a queue of ready-made event-stream
// frames. Its first frame is always the whole state; after that, one patch
// frame per published change, in order. Owned by the connection that drains it.
class StateListener {
 public:
  enum class Wait { frame, timeout, ended };
  struct Next {
    Wait wait = Wait::ended;
    std::string frame;  // for Wait::frame
  };

  // Blocks the calling (connection) thread up to `timeout` for the next
  // frame. `ended` once the broadcast closed or this listener fell so far
  // behind that its queue overflowed; the page then reconnects and starts
  // again from a whole state, so a slow page never holds the session back.
  Next next(std::chrono::milliseconds timeout);

 private:
  friend class StateBroadcast;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::shared_ptr<const std::string>> frames_;
  bool ended_ = false;
};

// Turns successive whole states into the page's event stream: the whole state
// for a page that connects, then only what changed. Each change is a patch
// of the previous state (platform/appkit/StatePatch.h), numbered by
// revision so the page can tell a gap, and stamped with the wall-clock time
// the session had the change (milliseconds since the epoch) so the page can
// measure latency.
//
// `publish` may be called from any thread and never waits on a page: frames
// are serialised once and queued; each listener's queue is bounded.
class StateBroadcast {
 public:
  explicit StateBroadcast(nlohmann::json initial, std::size_t queueLimit = 512);

  // Publishes a new whole state. Nothing is sent when it equals the last one.
  void publish(nlohmann::json state);

  // A new listener whose first frame is the current whole state; an ended
  // one once the broadcast is closed.
  std::shared_ptr<StateListener> listen();

  // Ends every listener (their connections finish) and refuses new ones.
  void close();

  // The last published whole state.
  nlohmann::json current() const;
  std::uint64_t revision() const;
  std::size_t listenerCount() const;

  // Bytes of the last patch frame sent (0 before the first), for reports.
  std::size_t lastPatchBytes() const;

 private:
  void deliver(const std::shared_ptr<const std::string>& frame);

  mutable std::mutex mutex_;
  nlohmann::json state_;
  std::uint64_t revision_ = 1;
  std::size_t queueLimit_;
  std::size_t lastPatchBytes_ = 0;
  bool closed_ = false;
  std::vector<std::weak_ptr<StateListener>> listeners_;
};

// An event-stream frame: "event: NAME\ndata: JSON\n\n".
std::string eventFrame(const char* name, const nlohmann::json& data);

}  // namespace drovane
