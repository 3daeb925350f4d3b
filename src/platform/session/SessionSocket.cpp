/*
 * Makes, opens and checks the Unix sockets between a session and its applications. The listening
 * side makes a private folder, binds a socket in it and accepts clients. The connecting side
 * checks the folder before it connects and the peer's user afterwards, and only then hands the
 * descriptor out. Failures come back as an absent value, with a reason where the function takes
 * `error`.
 */
#include "platform/session/SessionSocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace drovane {
namespace {

// Reads errno, so call it straight after the call that failed, before another one can change it.
std::string systemError(std::string_view what) {
  return std::string(what) + ": " + std::strerror(errno);
}

bool fillAddress(const std::filesystem::path& path, sockaddr_un& address, std::string& error) {
  const std::string text = path.string();
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // The terminating null must fit too: with Linux's 108-byte sun_path, 107 characters pass and 108
  // are refused.
  if (text.empty() || text.size() >= sizeof address.sun_path) {
    error = "socket path too long: " + text;
    return false;
  }
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

std::optional<std::filesystem::path> makeFolderUnder(const std::string& base) {
  // mkdtemp replaces the six X characters in place, so this string must be writable and holds the
  // real path afterwards.
  std::string pattern = base + "/drovane-desktop-XXXXXX";
  // mkdtemp makes the folder with mode 0700 and a name nobody could guess.
  if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return std::filesystem::path(pattern);
}

}  // namespace

std::optional<PeerCredentials> peerCredentials(int socket) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  // A short answer would leave fields at zero, and uid 0 is root, so the length must match
  // exactly.
  if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
      length != sizeof credentials) {
    return std::nullopt;
  }
  return PeerCredentials{credentials.pid, credentials.uid, credentials.gid};
}

// Only the uid counts, and root gets no exception: with ownUid 1000, a peer with uid 0 is refused.
bool acceptsPeer(const PeerCredentials& peer, uid_t ownUid) { return peer.uid == ownUid; }

std::optional<std::filesystem::path> makePrivateSocketFolder(std::string& error) {
  // An empty or relative value is passed over, and a failure under this folder also falls through
  // to /tmp.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
    if (auto folder = makeFolderUnder(runtime)) return folder;
  }
  if (auto folder = makeFolderUnder("/tmp")) return folder;
  // errno here belongs to the last attempt, the one under /tmp.
  error = systemError("cannot make a private socket folder");
  return std::nullopt;
}

bool socketFolderIsPrivate(const std::filesystem::path& socketPath) {
  struct stat status {};
  const std::string folder = socketPath.parent_path().string();
  // lstat does not follow a symbolic link, so a link to a private folder fails the directory test
  // below. A missing folder counts as not private.
  if (::lstat(folder.c_str(), &status) != 0) return false;
  // Mode 0700 passes. Mode 0750 fails, since 0750 & 0077 leaves 0050.
  return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
         (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::optional<UniqueFd> listenAt(const std::filesystem::path& path, std::string& error) {
  sockaddr_un address{};
  if (!fillAddress(path, address, error)) return std::nullopt;
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd) {
    error = systemError("socket");
    return std::nullopt;
  }
  // bind creates the socket file and fails when something already exists at the path; nothing here
  // removes an old file.
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    error = systemError("bind " + path.string());
    return std::nullopt;
  }
  ::chmod(path.c_str(), 0600);
  // Clients cannot connect before listen, so the chmod above comes ahead of the first connection.
  if (::listen(fd.get(), 16) != 0) {
    error = systemError("listen");
    return std::nullopt;
  }
  return fd;
}

std::optional<UniqueFd> connectTo(const std::filesystem::path& path, std::string& error) {
  // Checked before connecting, so nothing is opened towards a folder that others could write to.
  if (!socketFolderIsPrivate(path)) {
    error = "socket folder is not private: " + path.parent_path().string();
    return std::nullopt;
  }
  sockaddr_un address{};
  if (!fillAddress(path, address, error)) return std::nullopt;
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) {
    error = systemError("socket");
    return std::nullopt;
  }
  // A Unix socket connects at once or not at all, so blocking here is brief.
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    error = systemError("connect " + path.string());
    return std::nullopt;
  }
  auto peer = peerCredentials(fd.get());
  // Credentials that cannot be read are treated like those of another user.
  if (!peer || !acceptsPeer(*peer, ::geteuid())) {
    error = "session belongs to another user";
    return std::nullopt;
  }
  // Non-blocking starts only now, because a non-blocking connect could fail at once on a full
  // backlog. The present flags are read first so that the others are kept.
  const int flags = ::fcntl(fd.get(), F_GETFL);
  ::fcntl(fd.get(), F_SETFL, flags | O_NONBLOCK);
  return fd;
}

std::optional<UniqueFd> acceptFrom(int listener) {
  // Linux does not pass the listener's flags on to accepted sockets. accept4 sets them in the same
  // step, leaving no moment when a child process could inherit the descriptor.
  const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return std::nullopt;
  return UniqueFd(fd);
}

}  // namespace drovane
