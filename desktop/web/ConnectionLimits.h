#pragma once

#include <chrono>
#include <cstddef>

namespace drovane {

struct ConnectionLimits {
  // The whole request head (request line and headers) must arrive within
  // this time of the connection's start; a client that trickles it is cut.
  std::chrono::milliseconds headDeadline{3000};
  // Each wait for more of a body, and for room to write.
  std::chrono::milliseconds readTimeout{3000};
  std::chrono::milliseconds writeTimeout{5000};
  // Connections served at once; beyond, a connection is closed unanswered.
  std::size_t maxConnections = 64;
};

}  // namespace drovane
