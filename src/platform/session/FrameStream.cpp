/*
 * Sends and receives whole frames on a socket by trying the call first and polling only when it
 * would block. Received bytes collect in decoder_, which read asks for a finished frame before it
 * touches the socket. A failed write closes the stream, as does a read error, while a read that
 * merely runs out of time leaves it open.
 */
#include "platform/session/FrameStream.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cmath>

namespace drovane {
namespace {

int millisecondsUntil(double deadline) {
  const double left = deadline - FrameStream::now();
  if (left <= 0) return 0;
  // Rounded up, so 0.2 ms left waits 1 ms instead of becoming a zero timeout before the deadline.
  return static_cast<int>(std::ceil(left * 1000));
}

}  // namespace

double FrameStream::now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void FrameStream::close() {
  fd_.reset();
  // A fresh decoder drops any partial frame along with the socket it came from.
  decoder_ = FrameDecoder();
}

bool FrameStream::write(const WireFrame& frame, double deadline) {
  if (!fd_) return false;
  const std::string bytes = encodeFrame(frame);
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t count =
        ::send(fd_.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (count > 0) {
      sent += static_cast<std::size_t>(count);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{fd_.get(), POLLOUT, 0};
      const int timeout = millisecondsUntil(deadline);
      if (timeout > 0 && ::poll(&out, 1, timeout) > 0) continue;
    }
    // A frame half written cannot be taken back: the stream is done.
    close();
    return false;
  }
  return true;
}

std::optional<WireFrame> FrameStream::read(double deadline) {
  while (fd_) {
    FrameDecoder::Next next = decoder_.next();
    if (auto* frame = std::get_if<WireFrame>(&next)) return std::move(*frame);
    if (std::holds_alternative<FrameError>(next)) break;
    char buffer[16384];
    const ssize_t count = ::recv(fd_.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (count > 0) {
      decoder_.append(std::string_view(buffer, static_cast<std::size_t>(count)));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd in{fd_.get(), POLLIN, 0};
      const int timeout = millisecondsUntil(deadline);
      // The bytes gathered so far stay in decoder_, so a later read can finish the same frame.
      if (timeout == 0) return std::nullopt;
      const int ready = ::poll(&in, 1, timeout);
      if (ready == 0) return std::nullopt;
      // Ready may also mean a hangup or an error; the next recv tells which.
      if (ready > 0 || errno == EINTR) continue;
    }
    break;  // closed by the peer, or an error
  }
  close();
  return std::nullopt;
}

}  // namespace drovane
