#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/session/UniqueFd.h"

namespace drovane {

// The environment variable that names a session's socket.
inline constexpr std::string_view kSessionSocketVariable = "DROVANE_DESKTOP_SOCKET";

// Who is at the other end of a Unix socket, as the kernel reports it.
struct PeerCredentials {
  pid_t pid = 0;
  uid_t uid = 0;
  gid_t gid = 0;
};

// The kernel's word on the peer (SO_PEERCRED); absent when it cannot be read.
std::optional<PeerCredentials> peerCredentials(int socket);

// The one rule for peers: only processes of the same user may talk to a
// session, in either direction.
bool acceptsPeer(const PeerCredentials& peer, uid_t ownUid);

// A fresh private folder for a session's socket: a new folder with mode 0700
// under $XDG_RUNTIME_DIR, or under /tmp when that is unset or unusable.
// Absent when no folder could be made; `error` then says why.
std::optional<std::filesystem::path> makePrivateSocketFolder(std::string& error);

// Whether the folder holding `socketPath` is ours and shut to everyone else
// (owned by us, a real folder, no group or other permissions), so nobody
// could have put another socket there.
bool socketFolderIsPrivate(const std::filesystem::path& socketPath);

// A listening Unix stream socket at `path` (non-blocking, close-on-exec).
std::optional<UniqueFd> listenAt(const std::filesystem::path& path, std::string& error);

// A connected, non-blocking Unix stream socket, after checking the folder
// and the peer's user. Absent (with `error`) when any of it fails.
std::optional<UniqueFd> connectTo(const std::filesystem::path& path, std::string& error);

// Accepts one pending connection (non-blocking, close-on-exec); absent when
// none is pending.
std::optional<UniqueFd> acceptFrom(int listener);

}  // namespace drovane
