#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace drovane {

// Who is at the other end of a loopback TCP connection. Browsers do not keep
// cookies apart by port and any local user may connect to 127.0.0.1, so the
// page's server asks the kernel which user owns the client's socket: on
// Linux that is the `uid` column of the row in /proc/net/tcp (or tcp6, for a
// client that connected through an IPv4-mapped address) whose local end is
// the client and whose remote end is us.
struct LoopbackEnds {
  std::string client;  // the connection's far end as /proc/net/tcp writes it: "0100007F:D431"
  std::string server;  // our end, likewise
};

// The two ends of a connected socket in the kernel table's notation, both
// the IPv4 form and the IPv4-mapped IPv6 one; none when the socket is not an
// IPv4 connection.
struct LoopbackNames {
  LoopbackEnds inet;
  LoopbackEnds inet6;
};
std::optional<LoopbackNames> loopbackNamesOf(int connection);

// The owner's user id in one kernel socket table (the text of /proc/net/tcp
// or tcp6) of the socket whose local end is `ends.client` and remote end is
// `ends.server`; none when no row matches or the row is malformed.
std::optional<uid_t> socketOwnerInTable(std::string_view table, const LoopbackEnds& ends);

enum class PeerCheck { sameUser, otherUser, unknown };

// Whether the client of `connection` runs as this process's effective user.
// `unknown` where the kernel does not say (no /proc/net/tcp): the caller
// decides.
PeerCheck checkLoopbackPeer(int connection);

}  // namespace drovane
