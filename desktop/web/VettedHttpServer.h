#pragma once

#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "desktop/web/ConnectionLimits.h"

namespace drovane {

// cpp-httplib's request handling over connections vetted first. Each
// connection has a thread of its own (a slow or silent client holds no worker
// another needs), and serves one request: before anything is read, the
// client must be a process of our own user (checkLoopbackPeer) and its
// whole request head must have arrived within the deadline. A connection
// refused there is closed without an answer and logged.
//
// cpp-httplib 0.11 offers only per-read timeouts, a keep-alive time and a
// thread pool of fixed size, none of which bounds a request head that
// arrives a byte at a time; the connection hook it calls is what lets us.
class VettedHttpServer final : public httplib::Server {
 public:
  VettedHttpServer(ConnectionLimits limits, std::function<void(const std::string&)> log);

  // After binding: lets more connections wait to be accepted than cpp-httplib's
  // five, so a page loading its files at once never waits out a refused
  // connection's retry (a second or more).
  bool widenBacklog();

  // The connection whose request runs on the calling thread (-1 outside a
  // request): an event stream watches it to notice its client has gone.
  static int currentConnection();

 private:
  bool process_and_close_socket(socket_t sock) override;
  // Why the connection is refused before its request is read, if it is.
  std::optional<std::string> vet(socket_t sock) const;
  bool waitForHead(socket_t sock) const;

  ConnectionLimits limits_;
  std::function<void(const std::string&)> log_;
  std::atomic<std::size_t> connections_{0};
};

// Whether the client of a connection has closed it or reset it.
bool clientHasGone(int connection);

}  // namespace drovane
