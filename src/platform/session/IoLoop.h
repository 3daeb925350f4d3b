#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/session/UniqueFd.h"
#include "platform/session/WireFrame.h"

namespace drovane {

// One thread that serves framed Unix-socket connections: it reads and cuts
// frames, writes what senders queued, accepts on an optional listener and
// runs delayed tasks. Both the session and its clients use one.
//
// Threads: `onFrame`, `onClosed`, accept callbacks and tasks run on the
// loop's own thread, one at a time; every other member may be called from
// any thread. `send` writes at once when the socket takes the bytes (so a
// reply costs no thread hop) and leaves the rest to the loop.
//
// A connection that sends a bad frame, or that stops reading while more than
// `kMaxOutbox` bytes wait for it, is closed; `onClosed` is called once per
// connection with the reason, on the loop thread, and never after the loop
// is destroyed.
class IoLoop {
 public:
  using ChannelId = std::uint64_t;
  static constexpr std::size_t kMaxOutbox = std::size_t{16} << 20;

  struct Handlers {
    std::function<void(ChannelId, WireFrame&&)> onFrame;
    std::function<void(ChannelId, const std::string& reason)> onClosed;
  };

  explicit IoLoop(Handlers handlers);
  // Stops the thread and closes every connection without calling `onClosed`.
  ~IoLoop();
  IoLoop(const IoLoop&) = delete;
  IoLoop& operator=(const IoLoop&) = delete;

  // Serves a connected, non-blocking socket.
  ChannelId add(UniqueFd fd);

  // Accepts on a listening, non-blocking socket; each new connection is
  // handed to `onAccept`, which may `add` it or drop it.
  void listen(UniqueFd listener, std::function<void(UniqueFd)> onAccept);

  // Queues the frame for the connection; false when it is closed or gone.
  bool send(ChannelId channel, const WireFrame& frame);

  // Closes the connection after what is already queued for it has been
  // tried once; `onClosed` gets `reason`. Unknown ids are ignored.
  void close(ChannelId channel, std::string reason);

  // Runs `task` on the loop thread once `seconds` have passed, in order of
  // due time and then of posting.
  void post(double seconds, std::function<void()> task);

  // Stops or resumes reading the connection's frames (its peer's writes
  // then wait in the socket): how a receiver that cannot keep up holds a
  // sender back. A peer that hangs up while not read from is closed.
  void setReading(ChannelId channel, bool reading);

  // Whether the connection is still served.
  bool isOpen(ChannelId channel) const;

 private:
  struct Channel;
  using Clock = std::chrono::steady_clock;

  void run();
  void wake();
  std::shared_ptr<Channel> find(ChannelId channel) const;
  void readFrom(ChannelId id, Channel& channel);
  bool deliver(ChannelId id, Channel& channel);
  void finish(ChannelId id, const std::string& reason);
  static bool flush(Channel& channel);

  Handlers handlers_;
  UniqueFd wakeFd_;
  mutable std::mutex mutex_;
  bool stopping_ = false;
  ChannelId nextId_ = 1;
  std::map<ChannelId, std::shared_ptr<Channel>> channels_;
  UniqueFd listener_;
  std::function<void(UniqueFd)> onAccept_;
  std::multimap<std::pair<Clock::time_point, std::uint64_t>, std::function<void()>> tasks_;
  std::uint64_t nextTask_ = 0;
  std::thread thread_;
};

}  // namespace drovane
