/*
 * Finds which user owns the client's end of a connection by looking it up in the kernel's socket
 * tables. checkLoopbackPeer() reads the IPv4 table, has loopbackNamesOf() spell both ends as the
 * kernel prints them, and compares the uid from socketOwnerInTable() with the process's effective
 * one. The IPv6 table is read only when the first yields no owner.
 */
#include "desktop/web/LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace drovane {

namespace {

// The kernel prints each 32-bit word of an address as the host-order
// integer it holds, and the port as a big-endian number, all in upper-case hex.
std::string word(std::uint32_t networkOrder) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(networkOrder));
  return text;
}

std::string withPort(std::string address, in_port_t networkPort) {
  char text[6];
  // ntohs() puts the port in reading order: 54321 becomes ":D431".
  std::snprintf(text, sizeof text, ":%04X", static_cast<unsigned>(ntohs(networkPort)));
  return address + text;
}

std::string inetName(const sockaddr_in& address) {
  return withPort(word(address.sin_addr.s_addr), address.sin_port);
}

std::string mappedName(const sockaddr_in& address) {
  return withPort(word(0) + word(0) + word(htonl(0x0000FFFF)) + word(address.sin_addr.s_addr),
                  address.sin_port);
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

std::optional<uid_t> uidOf(std::string_view text) {
  // Ten digits are enough for the largest 32-bit value, 4294967295, and cannot overflow the 64-bit
  // sum, so one range test after the loop suffices.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > UINT32_MAX) return std::nullopt;
  return static_cast<uid_t>(value);
}

std::optional<std::string> readTable(const char* path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::optional<LoopbackNames> loopbackNamesOf(int connection) {
  sockaddr_in peer{};
  sockaddr_in local{};
  socklen_t peerLength = sizeof peer;
  socklen_t localLength = sizeof local;
  if (::getpeername(connection, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 ||
      ::getsockname(connection, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
      peer.sin_family != AF_INET || local.sin_family != AF_INET) {
    return std::nullopt;
  }
  return LoopbackNames{{inetName(peer), inetName(local)}, {mappedName(peer), mappedName(local)}};
}

std::optional<uid_t> socketOwnerInTable(std::string_view table, const LoopbackEnds& ends) {
  // Columns: sl local_address rem_address st tx:rx tr:when retrnsmt uid ...
  constexpr std::size_t kLocal = 1, kRemote = 2, kUid = 7;
  while (!table.empty()) {
    const std::size_t end = table.find('\n');
    const std::vector<std::string_view> fields = fieldsOf(table.substr(0, end));
    table = end == std::string_view::npos ? std::string_view{} : table.substr(end + 1);
    if (fields.size() <= kUid) continue;
    // The row wanted is the client's own socket, so the client is the local end. Our end's row has
    // the two reversed and would give the wrong owner. The heading row matches neither address.
    if (fields[kLocal] == ends.client && fields[kRemote] == ends.server) return uidOf(fields[kUid]);
  }
  return std::nullopt;
}

// An owner still empty after both tables compares unequal to the effective uid and so counts as
// otherUser; unknown is kept for an IPv4 table that cannot be opened.
PeerCheck checkLoopbackPeer(int connection) {
  const std::optional<std::string> inet = readTable("/proc/net/tcp");
  if (!inet) return PeerCheck::unknown;
  const std::optional<LoopbackNames> names = loopbackNamesOf(connection);
  if (!names) return PeerCheck::otherUser;
  std::optional<uid_t> owner = socketOwnerInTable(*inet, names->inet);
  if (!owner) {
    if (const std::optional<std::string> inet6 = readTable("/proc/net/tcp6")) {
      owner = socketOwnerInTable(*inet6, names->inet6);
    }
  }
  // A client whose socket is in neither table is not one we can vouch for.
  return owner == ::geteuid() ? PeerCheck::sameUser : PeerCheck::otherUser;
}

}  // namespace drovane
