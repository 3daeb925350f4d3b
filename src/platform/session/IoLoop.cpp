/*
 * Serves framed sockets, an optional listener and timed tasks from one thread built around a
 * single `poll` call. Other threads change shared state under `mutex_` or a channel's
 * `outboxMutex`, then write to an eventfd so that `run` rebuilds its poll set. Incoming bytes pass
 * through `readFrom` into the decoder and from `deliver` to `onFrame`; outgoing bytes are tried at
 * once in `send`, and the rest is flushed on POLLOUT. Closing takes two steps: a reason or a
 * failed write is recorded first, and a later round of `run` calls `finish`. The two kinds of lock
 * are not held together here.
 */
#include "platform/session/IoLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/session/SessionSocket.h"

namespace drovane {

namespace {

// With the 64 KiB buffer in `readFrom`, one turn takes at most 16 * 65536 bytes, 1 MiB, from a
// connection.
constexpr int kReadsPerTurn = 16;
// Out of descriptors, the listener stays readable while accept fails; it is
// left alone for a while instead of being polled in a busy loop.
constexpr std::chrono::milliseconds kFirstAcceptPause{50};
// The pause doubles from the first value up to this one: 50, 100, 200, 400, 800, then 1000 ms. One
// successful accept puts it back to 50.
constexpr std::chrono::milliseconds kLongestAcceptPause{1000};

bool outOfDescriptors(int error) {
  return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

}  // namespace

// Held by shared pointer, so a sender that looked a channel up can still use it after `finish` has
// taken it out of the map. `outboxMutex` guards `outbox`, `broken` and `closeReason`.
struct IoLoop::Channel {
  UniqueFd fd;
  FrameDecoder decoder;  // loop thread only
  std::atomic<bool> reading{true};
  bool framesWaiting = false;  // decoded frames held back while not reading (loop thread)
  std::mutex outboxMutex;
  std::string outbox;
  bool broken = false;  // a write failed: the peer is gone
  std::optional<std::string> closeReason;
};

IoLoop::IoLoop(Handlers handlers)
    : handlers_(std::move(handlers)), wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  // Started in the body, once the other members are initialised, because `run` uses them straight
  // away.
  thread_ = std::thread([this] { run(); });
}

// Tasks not yet due are dropped. This must not run on the loop's own thread, from a handler or a
// task, since a thread cannot join itself.
IoLoop::~IoLoop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake();
  thread_.join();
}

// The channel is visible to the loop before this returns, so when called from another thread,
// `onFrame` may see the id before the caller does.
IoLoop::ChannelId IoLoop::add(UniqueFd fd) {
  auto channel = std::make_shared<Channel>();
  channel->fd = std::move(fd);
  ChannelId id = 0;
  {
    std::lock_guard lock(mutex_);
    id = nextId_++;
    channels_.emplace(id, std::move(channel));
  }
  wake();
  return id;
}

void IoLoop::listen(UniqueFd listener, std::function<void(UniqueFd)> onAccept) {
  {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
    onAccept_ = std::move(onAccept);
  }
  wake();
}

bool IoLoop::send(ChannelId id, const WireFrame& frame) {
  std::shared_ptr<Channel> channel = find(id);
  if (!channel) return false;
  bool pending = false;
  {
    std::lock_guard lock(channel->outboxMutex);
    if (channel->broken || channel->closeReason) return false;
    // New bytes go behind those already queued, so frames from several senders leave whole and in
    // order.
    channel->outbox += encodeFrame(frame);
    // The limit is checked before the flush and counts this frame too. Going over it drops the
    // queue and still returns true; later sends return false.
    if (channel->outbox.size() > kMaxOutbox) {
      channel->closeReason = "peer stopped reading";
      channel->outbox.clear();
      pending = true;
    } else {
      // The loop is woken for leftovers, to ask for POLLOUT, and after a failed write, to finish
      // the channel.
      pending = !flush(*channel) || !channel->outbox.empty();
    }
  }
  if (pending) wake();
  return true;
}

void IoLoop::close(ChannelId id, std::string reason) {
  std::shared_ptr<Channel> channel = find(id);
  if (!channel) return;
  {
    std::lock_guard lock(channel->outboxMutex);
    // The first reason stays, so a later close cannot replace what `onClosed` reports.
    if (!channel->closeReason) channel->closeReason = std::move(reason);
  }
  wake();
}

void IoLoop::post(double seconds, std::function<void()> task) {
  // Negative, infinite and NaN delays become 0, which makes the task due on the next round.
  const double delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
  const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(delay));
  {
    std::lock_guard lock(mutex_);
    // The counter in the key breaks ties: two tasks with the same due time run in the order they
    // were posted.
    tasks_.emplace(std::make_pair(due, nextTask_++), std::move(task));
  }
  wake();
}

void IoLoop::setReading(ChannelId id, bool reading) {
  std::shared_ptr<Channel> channel = find(id);
  if (!channel) return;
  // Only a change from paused to reading needs a wake: the loop must ask for POLLIN again and hand
  // on the held frames.
  if (channel->reading.exchange(reading) != reading && reading) wake();
}

bool IoLoop::isOpen(ChannelId id) const {
  std::shared_ptr<Channel> channel = find(id);
  if (!channel) return false;
  std::lock_guard lock(channel->outboxMutex);
  return !channel->broken && !channel->closeReason;
}

std::shared_ptr<IoLoop::Channel> IoLoop::find(ChannelId id) const {
  std::lock_guard lock(mutex_);
  auto found = channels_.find(id);
  return found == channels_.end() ? nullptr : found->second;
}

void IoLoop::wake() {
  const std::uint64_t one = 1;
  // The eventfd adds up its writes, so many wakes before the next round cost one read. A write
  // could only find it full when it is already readable.
  [[maybe_unused]] auto written = ::write(wakeFd_.get(), &one, sizeof one);
}

// With the channel's outbox lock held. False when the socket failed.
bool IoLoop::flush(Channel& channel) {
  while (!channel.outbox.empty()) {
    const ssize_t written = ::send(channel.fd.get(), channel.outbox.data(), channel.outbox.size(),
                                   MSG_NOSIGNAL | MSG_DONTWAIT);
    if (written > 0) {
      channel.outbox.erase(0, static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    channel.broken = true;
    channel.outbox.clear();
    return false;
  }
  return true;
}

// Hands the decoded frames on while the channel reads; false when a bad
// frame closed it.
bool IoLoop::deliver(ChannelId id, Channel& channel) {
  // The flag is read again before each frame, so a handler that pauses the channel gets no further
  // frame, even if more are already decoded.
  while (channel.reading.load()) {
    FrameDecoder::Next next = channel.decoder.next();
    if (auto* frame = std::get_if<WireFrame>(&next)) {
      if (handlers_.onFrame) handlers_.onFrame(id, std::move(*frame));
      continue;
    }
    if (auto* error = std::get_if<FrameError>(&next)) {
      std::lock_guard lock(channel.outboxMutex);
      if (!channel.closeReason) channel.closeReason = std::string(frameErrorText(*error));
      return false;
    }
    channel.framesWaiting = false;
    return true;
  }
  channel.framesWaiting = true;  // the rest waits until reading resumes
  return true;
}

void IoLoop::readFrom(ChannelId id, Channel& channel) {
  if (!deliver(id, channel)) return;
  char buffer[65536];
  // A peer that writes without pause gets a bounded turn, then the others
  // are served; poll brings it back.
  for (int turn = 0; turn < kReadsPerTurn && channel.reading.load(); ++turn) {
    const ssize_t count = ::recv(channel.fd.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (count > 0) {
      channel.decoder.append(std::string_view(buffer, static_cast<std::size_t>(count)));
      if (!deliver(id, channel)) return;
      // A read that does not fill the buffer has most likely emptied the socket. If not, `poll`
      // reports it readable again.
      if (static_cast<std::size_t>(count) < sizeof buffer) return;
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    std::lock_guard lock(channel.outboxMutex);
    if (!channel.closeReason)
      channel.closeReason = count == 0 ? "peer closed" : std::strerror(errno);
    return;
  }
}

void IoLoop::finish(ChannelId id, const std::string& reason) {
  std::shared_ptr<Channel> channel;
  {
    std::lock_guard lock(mutex_);
    auto found = channels_.find(id);
    if (found == channels_.end()) return;
    // This copy keeps the channel alive after the erase, for the last flush and the shutdown.
    channel = found->second;
    channels_.erase(found);
  }
  {
    std::lock_guard lock(channel->outboxMutex);
    flush(*channel);
    // A sender that found the channel before the erase now gets false instead of writing to a
    // socket that is shut down.
    channel->broken = true;
    ::shutdown(channel->fd.get(), SHUT_RDWR);
  }
  if (handlers_.onClosed) handlers_.onClosed(id, reason);
}

void IoLoop::run() {
  std::vector<pollfd> fds;
  std::vector<std::pair<ChannelId, std::shared_ptr<Channel>>> polled;
  std::optional<Clock::time_point> acceptResumes;
  auto acceptPause = kFirstAcceptPause;
  for (;;) {
    int timeout = -1;
    std::vector<std::function<void()>> due;
    fds.clear();
    polled.clear();
    int listener = -1;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      const auto now = Clock::now();
      while (!tasks_.empty() && tasks_.begin()->first.first <= now) {
        // Due tasks are moved out and run after the lock is released, so they may themselves call
        // `post`, `add` or `close`.
        due.push_back(std::move(tasks_.begin()->second));
        tasks_.erase(tasks_.begin());
      }
      if (!tasks_.empty()) {
        // Rounded up: with 0.4 ms left, rounding down would give a timeout of 0 and spin until the
        // task is due.
        const auto wait =
            std::chrono::ceil<std::chrono::milliseconds>(tasks_.begin()->first.first - now);
        timeout = static_cast<int>(std::max<std::int64_t>(0, wait.count()));
      }
      for (const auto& [id, channel] : channels_) polled.emplace_back(id, channel);
      listener = listener_ ? listener_.get() : -1;
      if (acceptResumes && now < *acceptResumes) {
        listener = -1;
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*acceptResumes - now);
        timeout = timeout < 0 ? static_cast<int>(wait.count())
                              : std::min(timeout, static_cast<int>(wait.count()));
      }
    }
    for (auto& task : due) task();
    if (!due.empty()) continue;  // tasks may have queued more work

    // Connections asked to close, or whose writes failed, end here.
    std::vector<std::pair<ChannelId, std::string>> ending;
    fds.push_back(pollfd{wakeFd_.get(), POLLIN, 0});
    // The listener keeps its slot even when it is -1, which `poll` ignores. That is why channel
    // `index` is found at `index + 2` below.
    fds.push_back(pollfd{listener, POLLIN, 0});
    for (const auto& [id, channel] : polled) {
      std::lock_guard lock(channel->outboxMutex);
      if (channel->closeReason) {
        ending.emplace_back(id, *channel->closeReason);
      } else if (channel->broken) {
        ending.emplace_back(id, "peer went away");
      }
      const bool reading = channel->reading.load();
      // With no events asked for, `poll` still reports POLLHUP and POLLERR, which is how a paused
      // channel learns that its peer left.
      short events = reading ? POLLIN : 0;
      if (!channel->outbox.empty()) events |= POLLOUT;
      fds.push_back(pollfd{channel->fd.get(), events, 0});
      // Frames held back while it did not read are handed on without waiting.
      if (reading && channel->framesWaiting) timeout = 0;
    }
    if (!ending.empty()) {
      for (const auto& [id, reason] : ending) finish(id, reason);
      // `onClosed` may have changed channels or tasks, so the poll set is built again from the
      // start.
      continue;
    }

    if (::poll(fds.data(), fds.size(), timeout) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents & POLLIN) {
      std::uint64_t count = 0;
      [[maybe_unused]] auto read = ::read(wakeFd_.get(), &count, sizeof count);
    }
    if (listener >= 0 && (fds[1].revents & POLLIN)) {
      std::function<void(UniqueFd)> onAccept;
      {
        std::lock_guard lock(mutex_);
        // Copied under the lock and called without it, so the callback can `add` the new
        // connection.
        onAccept = onAccept_;
      }
      for (;;) {
        auto accepted = acceptFrom(listener);
        if (!accepted) {
          if (outOfDescriptors(errno)) {
            acceptResumes = Clock::now() + acceptPause;
            acceptPause = std::min(acceptPause * 2, kLongestAcceptPause);
          }
          break;
        }
        acceptResumes.reset();
        acceptPause = kFirstAcceptPause;
        if (onAccept) onAccept(std::move(*accepted));
      }
    }
    for (std::size_t index = 0; index < polled.size(); ++index) {
      const short revents = fds[index + 2].revents;
      auto& [id, channel] = polled[index];
      if (revents & POLLOUT) {
        std::lock_guard lock(channel->outboxMutex);
        flush(*channel);
      }
      if (!channel->reading.load()) {
        // Not read from, a hung-up peer would wake every poll.
        if (revents & (POLLHUP | POLLERR)) {
          std::lock_guard lock(channel->outboxMutex);
          if (!channel->closeReason) channel->closeReason = "peer closed";
        }
        continue;
      }
      if ((revents & (POLLIN | POLLHUP | POLLERR)) || channel->framesWaiting)
        readFrom(id, *channel);
    }
  }
}

}  // namespace drovane
