/*
 * Serves HTTP on one thread per connection and can refuse a connection before its request is
 * parsed. cpp-httplib hands each accepted socket to ConnectionThreads, whose thread runs
 * process_and_close_socket: it counts the connection against the limit, vets it, and then lets the
 * library handle one request through a ConnectionStream. Vetting only peeks at the head, so the
 * library still reads it from the start. Handlers can get their socket from currentConnection and
 * pass it to clientHasGone while they stream.
 */
#include "desktop/web/VettedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "desktop/web/LoopbackPeer.h"

namespace drovane {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A request head larger than this is not one the page sends.
constexpr std::size_t kMaxHeadBytes = 32 * 1024;

// Per thread, since each connection runs on its own; set only around process_request.
thread_local int currentSocket = -1;

bool waitFor(int sock, short events, std::chrono::milliseconds timeout) {
  pollfd entry{sock, events, 0};
  for (;;) {
    const int ready = ::poll(&entry, 1, static_cast<int>(timeout.count()));
    if (ready < 0 && errno == EINTR) continue;
    // A hang-up or error counts as ready, so the recv or send that follows reports it.
    return ready > 0 && (entry.revents & (events | POLLHUP | POLLERR)) != 0;
  }
}

void nameOf(int sock, bool peer, std::string& ip, int& port) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  const int result = peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length)
                          : ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
  // On failure or a non-IPv4 address, ip and port keep what the caller put in them.
  if (result != 0 || address.sin_family != AF_INET) return;
  char text[INET_ADDRSTRLEN] = {};
  if (::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text)) ip = text;
  port = ntohs(address.sin_port);
}

// One connection's byte stream, buffered for cpp-httplib's line reader
// (which reads a byte at a time), with our timeouts.
class ConnectionStream final : public httplib::Stream {
 public:
  ConnectionStream(int sock, const ConnectionLimits& limits) : sock_(sock), limits_(limits) {}

  bool is_readable() const override { return waitFor(sock_, POLLIN, limits_.readTimeout); }
  bool is_writable() const override { return waitFor(sock_, POLLOUT, limits_.writeTimeout); }

  ssize_t read(char* ptr, size_t size) override {
    // The socket is touched only when the buffer is used up: after 300 bytes arrive, 300 one-byte
    // reads need one poll and one recv. The result is 0 when the client has closed, -1 on timeout
    // or error.
    if (offset_ == filled_) {
      if (!is_readable()) return -1;
      ssize_t got = 0;
      do {
        got = ::recv(sock_, buffer_, sizeof buffer_, 0);
      } while (got < 0 && errno == EINTR);
      if (got <= 0) return got;
      offset_ = 0;
      filled_ = static_cast<std::size_t>(got);
    }
    const std::size_t count = std::min(size, filled_ - offset_);
    std::memcpy(ptr, buffer_ + offset_, count);
    offset_ += count;
    return static_cast<ssize_t>(count);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    ssize_t sent = 0;
    do {
      // May send less than size; the count returned tells the caller where to go on. Without
      // MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE, which by default ends
      // the process.
      sent = ::send(sock_, ptr, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    nameOf(sock_, true, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    nameOf(sock_, false, ip, port);
  }
  socket_t socket() const override { return sock_; }

 private:
  int sock_;
  const ConnectionLimits& limits_;
  char buffer_[4096];
  // The bytes of buffer_ from offset_ up to filled_ are received but not yet handed out; equal
  // values mean empty.
  std::size_t offset_ = 0;
  std::size_t filled_ = 0;
};

// A thread per connection, all joined at shutdown.
class ConnectionThreads final : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> work) override {
    std::lock_guard lock(mutex_);
    // Joins finished threads as new ones arrive, so they do not pile up until shutdown. done is
    // set after work returns, so such a join is brief.
    reapFinished();
    auto done = std::make_shared<std::atomic<bool>>(false);
    threads_.push_back({std::thread([work = std::move(work), done] {
                          work();
                          done->store(true);
                        }),
                        done});
  }

  void shutdown() override {
    std::list<Running> all;
    {
      // The list is taken under the lock but joined outside it, so a long connection does not hold
      // the mutex while shutdown waits for its work to return.
      std::lock_guard lock(mutex_);
      all.swap(threads_);
    }
    for (Running& each : all) each.thread.join();
  }

 private:
  struct Running {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  void reapFinished() {
    for (auto each = threads_.begin(); each != threads_.end();) {
      if (each->done->load()) {
        each->thread.join();
        each = threads_.erase(each);
      } else {
        ++each;
      }
    }
  }

  std::mutex mutex_;
  std::list<Running> threads_;
};

// Closes after the answer has gone: what the client sent beyond the request
// (a body that was refused unread) is drained briefly first, so the close is
// not a reset that could take the answer with it.
void closeConnection(int sock) {
  ::shutdown(sock, SHUT_WR);
  char sink[4096];
  const auto until = Clock::now() + 100ms;
  std::size_t drained = 0;
  // Stops at about 256 KiB, 100 ms in all, or 20 ms of silence, so a client that keeps sending
  // cannot hold the thread.
  while (drained < 256 * 1024 && Clock::now() < until && waitFor(sock, POLLIN, 20ms)) {
    const ssize_t got = ::recv(sock, sink, sizeof sink, MSG_DONTWAIT);
    if (got <= 0) break;
    drained += static_cast<std::size_t>(got);
  }
  ::close(sock);
}

}  // namespace

VettedHttpServer::VettedHttpServer(ConnectionLimits limits,
                                   std::function<void(const std::string&)> log)
    : limits_(limits), log_(std::move(log)) {
  new_task_queue = [] { return new ConnectionThreads(); };
}

int VettedHttpServer::currentConnection() { return currentSocket; }

bool VettedHttpServer::widenBacklog() {
  // A second listen() on a listening socket only changes its backlog.
  return ::listen(svr_sock_, 128) == 0;
}

bool VettedHttpServer::waitForHead(socket_t sock) const {
  const auto deadline = Clock::now() + limits_.headDeadline;
  std::string peeked(kMaxHeadBytes, '\0');
  ssize_t seen = 0;
  while (svr_sock_ != INVALID_SOCKET) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left <= 0ms) return false;
    // Waits in slices of at most 100 ms, so a stopped server, whose svr_sock_ becomes invalid, is
    // noticed well before a long deadline.
    if (!waitFor(sock, POLLIN, std::min(left, std::chrono::milliseconds(100)))) continue;
    // MSG_PEEK leaves the bytes queued, so each pass sees the head from its first byte and finds a
    // blank line that arrived split across packets.
    const ssize_t got = ::recv(sock, peeked.data(), peeked.size(), MSG_PEEK | MSG_DONTWAIT);
    if (got == 0) return false;
    if (got < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      return false;
    }
    if (std::string_view(peeked.data(), static_cast<std::size_t>(got)).find("\r\n\r\n") !=
        std::string_view::npos) {
      return true;
    }
    // 32768 bytes with no blank line: the head is too large, and another peek could show no more.
    if (static_cast<std::size_t>(got) == peeked.size()) return false;
    // Part of the head is waiting and poll would report it again at once.
    if (got == seen) std::this_thread::sleep_for(10ms);
    seen = got;
  }
  return false;
}

std::optional<std::string> VettedHttpServer::vet(socket_t sock) const {
  if (checkLoopbackPeer(sock) == PeerCheck::otherUser) return "a client of another user";
  if (!waitForHead(sock)) return "no whole request head in time";
  return std::nullopt;
}

bool VettedHttpServer::process_and_close_socket(socket_t sock) {
  struct Counted {
    std::atomic<std::size_t>& count;
    // Counts this connection too: with a limit of 64, the 65th open one sees 65 and is refused.
    // The destructor gives the place back on each return.
    std::size_t now = ++count;
    ~Counted() { --count; }
  } counted{connections_};
  if (counted.now > limits_.maxConnections) {
    if (log_) log_("web: refused a connection: too many open");
    ::close(sock);
    return false;
  }
  if (std::optional<std::string> refusal = vet(sock)) {
    if (log_) log_("web: refused a connection: " + *refusal);
    ::close(sock);
    return false;
  }
  ConnectionStream stream(sock, limits_);
  bool closed = false;
  currentSocket = sock;
  const bool served = process_request(stream, /*close_connection=*/true, closed, nullptr);
  currentSocket = -1;
  closeConnection(sock);
  return served;
}

bool clientHasGone(int connection) {
  if (connection < 0) return false;
  pollfd entry{connection, POLLRDHUP, 0};
  // A zero timeout makes this a check, not a wait. POLLRDHUP also reports a client that has only
  // finished sending.
  if (::poll(&entry, 1, 0) <= 0) return false;
  return (entry.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace drovane
