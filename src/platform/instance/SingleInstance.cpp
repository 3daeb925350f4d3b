/*
 * Decides through a non-blocking file lock whether this process becomes the running instance or
 * passes its launch on to the one that holds the lock. claimSingleInstance checks the folder and
 * tries the lock; the winner binds the socket and gives its descriptors to a SingleInstance, while
 * a loser goes through askRunningInstance and waits for an answer. Both ends check the peer's user
 * before they exchange a line of text. serve runs on its own thread until the destructor writes to
 * a pipe, and the lock is held from before the socket is bound until after its file is removed.
 */
#include "platform/instance/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace drovane {

namespace {

// "reopen\n" from a launch the user made (the form every version sends),
// "reopen <kind>\n" from a login-item or service launch.
constexpr std::string_view kRequest = "reopen";
// Counts the bytes before the newline: the 64th byte that is not a newline ends the read, so a
// line holds at most 63 characters, of which "reopen " takes 7.
constexpr std::size_t kLongestRequest = 64;
constexpr std::string_view kAnswer = "ok\n";
// How long a later launch waits for a running instance that is still
// starting (it holds the lock but may not listen yet).
constexpr int kConnectAttempts = 40;
constexpr auto kConnectPause = std::chrono::milliseconds(50);
constexpr int kAnswerTimeoutMs = 2000;

// Reads errno, so call it straight after the call that failed, before another one can overwrite
// the value.
std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// Creates the folder, and any missing folder above it, 0700, then insists
// that it is a real folder of this user that nobody else can enter. A
// folder someone else made first is refused, never used.
std::optional<std::string> prepareFolder(const std::filesystem::path& folder) {
  std::filesystem::path partial;
  for (const auto& part : folder) {
    partial /= part;
    // Parts that exist already, starting with "/", report EEXIST and are passed over; the checks
    // below judge only the last folder.
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
      return systemError("cannot create " + partial.string());
    }
  }
  const std::string advice =
      " (Drovane keeps its instance lock only in a folder of its own user that nobody else can "
      "enter; remove it, or set XDG_RUNTIME_DIR to the session's private folder)";
  struct stat status {};
  // lstat does not follow a symbolic link, so a link in the folder's place fails the S_ISDIR test
  // even when it points to a folder.
  if (::lstat(folder.c_str(), &status) != 0) return systemError(folder.string());
  if (!S_ISDIR(status.st_mode)) return folder.string() + " is not a folder" + advice;
  if (status.st_uid != ::getuid()) return folder.string() + " belongs to another user" + advice;
  // The mask covers the group's and others' bits: 0750 leaves 050 and is refused, 0700 leaves 0
  // and passes.
  if ((status.st_mode & 077) != 0) return folder.string() + " is open to other users" + advice;
  return std::nullopt;
}

std::optional<sockaddr_un> socketAddress(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  // The path must leave room for its terminating zero, which the copy below includes; with Linux's
  // 108-byte sun_path the longest path is 107 bytes.
  if (text.size() >= sizeof(address.sun_path)) return std::nullopt;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    // MSG_NOSIGNAL turns a peer that has hung up into an error return; without it SIGPIPE could
    // end the whole process.
    const ssize_t written = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Reads up to `expected.size()` bytes within the timeout; true when they
// are exactly `expected`.
bool readExactly(int fd, std::string_view expected, int timeoutMs) {
  std::string received;
  while (received.size() < expected.size()) {
    pollfd waiting{fd, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[16];
    // Asks for no more than is still missing, so received can never grow past the expected length
    // and the final comparison is between texts of equal size.
    const ssize_t count =
        ::recv(fd, buffer, std::min(sizeof buffer, expected.size() - received.size()), 0);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    received.append(buffer, static_cast<std::size_t>(count));
  }
  return received == expected;
}

// An empty kind gives "reopen\n" and "login-item" gives "reopen login-item\n", the two forms
// readRequest accepts.
std::string requestFor(std::string_view launchKind) {
  std::string request(kRequest);
  if (!launchKind.empty()) request += " " + std::string(launchKind);
  return request + "\n";
}

bool isKindWord(std::string_view word) {
  // An empty word fails, so "reopen " with nothing after the space is refused instead of passing
  // for a plain reopen.
  return !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") == word.npos;
}

// Reads one request line within the timeout; its launch kind (empty for a
// plain reopen), or none for anything else.
std::optional<std::string> readRequest(int fd, int timeoutMs) {
  std::string received;
  while (received.size() < kLongestRequest) {
    pollfd waiting{fd, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    // Reading one byte at a time stops exactly at the newline, so no buffer has to be searched for
    // the end of the line.
    char byte = 0;
    const ssize_t count = ::recv(fd, &byte, 1, 0);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return std::nullopt;
    if (byte != '\n') {
      received.push_back(byte);
      continue;
    }
    if (received == kRequest) return std::string();
    const std::string_view line = received;
    if (!line.starts_with(std::string(kRequest) + " ")) return std::nullopt;
    const std::string_view kind = line.substr(kRequest.size() + 1);
    if (!isKindWord(kind)) return std::nullopt;
    return std::string(kind);
  }
  return std::nullopt;
}

// The kernel supplies the peer's user id, so nothing the peer sends can change it. A failed lookup
// counts as another user.
bool samePeerUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

// Returns none on success and the error text otherwise, as prepareFolder does.
std::optional<std::string> askRunningInstance(const std::filesystem::path& socketPath,
                                              std::string_view launchKind) {
  const auto address = socketAddress(socketPath);
  if (!address) return "the instance folder's path is too long for a socket";
  // A failed connect is retried on a new socket after a pause, 40 times 50 ms or about 2 seconds
  // in all. Once a connection is made there is no second try: a refused peer or a missing answer
  // ends the call.
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return systemError("socket");
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0) {
      const bool answered = samePeerUser(fd) && writeAll(fd, requestFor(launchKind)) &&
                            readExactly(fd, kAnswer, kAnswerTimeoutMs);
      ::close(fd);
      if (answered) return std::nullopt;
      return "the running instance did not answer";
    }
    ::close(fd);
    std::this_thread::sleep_for(kConnectPause);
  }
  return "another instance holds the lock but does not listen";
}

}  // namespace

SingleInstance::SingleInstance(std::filesystem::path folder, int lockFd, int listenFd, int wakeRead,
                               int wakeWrite, OnReopen onReopen)
    : folder_(std::move(folder)),
      lockFd_(lockFd),
      listenFd_(listenFd),
      wakeRead_(wakeRead),
      wakeWrite_(wakeWrite),
      onReopen_(std::move(onReopen)) {
  // Started in the body, when the members that serve reads are already set.
  listener_ = std::thread([this] { serve(); });
}

// Must not run on the listener thread, for instance from inside onReopen, because a thread cannot
// join itself.
SingleInstance::~SingleInstance() {
  const char stop = 's';
  (void)!::write(wakeWrite_, &stop, 1);
  // Joining first keeps serve from using descriptors that are closed below. The socket file is
  // then removed while the lock is still held, so it cannot be the socket of a later instance.
  listener_.join();
  ::unlink((folder_ / "instance.sock").c_str());
  ::close(listenFd_);
  ::close(wakeRead_);
  ::close(wakeWrite_);
  // Closing the lock's descriptor releases it; the file stays for the next launch.
  ::close(lockFd_);
}

// Handles one client at a time, so a slow client or callback holds up both the next launch and the
// destructor's join.
void SingleInstance::serve() {
  while (true) {
    // Waits without a timeout on the socket and the pipe together, so that a byte in the pipe can
    // end a wait in which no client comes.
    pollfd waiting[2] = {{listenFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (::poll(waiting, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Checked before the socket, so a stop request wins over a client that is waiting as well.
    if (waiting[1].revents != 0) return;
    if ((waiting[0].revents & POLLIN) == 0) continue;
    const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // One short request per connection; a peer of another user, or one that
    // says anything else, is dropped unanswered.
    if (samePeerUser(client)) {
      if (const std::optional<std::string> launchKind = readRequest(client, kAnswerTimeoutMs)) {
        // Runs before the answer is sent, so the callback has to return well within the 2000 ms
        // the later launch waits, or that launch reports that the instance did not answer.
        if (onReopen_) onReopen_(*launchKind);
        writeAll(client, kAnswer);
      }
    }
    ::close(client);
  }
}

InstanceClaim claimSingleInstance(const std::filesystem::path& folder,
                                  std::function<void(std::string_view launchKind)> onReopen,
                                  std::string_view launchKind) {
  InstanceClaim claim;
  if (auto error = prepareFolder(folder)) {
    claim.error = *error;
    return claim;
  }
  const auto lockPath = folder / "instance.lock";
  const auto socketPath = folder / "instance.sock";
  // O_CLOEXEC matters for the lock too: a flock lasts while any copy of its descriptor is open, so
  // a program started from here could otherwise keep it after this process ends.
  const int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lockFd < 0) {
    claim.error = systemError("cannot open " + lockPath.string());
    return claim;
  }
  // LOCK_NB makes a held lock fail at once instead of blocking this launch until the other
  // instance ends.
  if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    ::close(lockFd);
    if (errno != EWOULDBLOCK) {
      claim.error = systemError("cannot lock " + lockPath.string());
      return claim;
    }
    if (auto error = askRunningInstance(socketPath, launchKind)) {
      claim.error = *error;
      return claim;
    }
    claim.result = InstanceClaim::Result::reopenedRunning;
    return claim;
  }

  // Ours now: whatever socket file is left belongs to a copy that is gone.
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Emptied first, so a shorter number leaves no digits of a longer one behind. The result is
  // ignored because the claim rests on the lock, not on this text.
  if (::ftruncate(lockFd, 0) == 0) (void)!::pwrite(lockFd, pid.data(), pid.size(), 0);
  ::unlink(socketPath.c_str());
  // The old socket file had to go first, since bind fails on a path that exists. Removing it is
  // allowed only because the lock is held by now.
  const auto address = socketAddress(socketPath);
  const int listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int wake[2] = {-1, -1};
  // The steps run left to right and stop at the first failure. pipe2 comes last, so when this is
  // false there is no pipe to close.
  const bool listening =
      address && listenFd >= 0 &&
      ::bind(listenFd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0 &&
      ::listen(listenFd, 8) == 0 && ::pipe2(wake, O_CLOEXEC) == 0;
  if (!listening) {
    // The message is built before the descriptors are closed, while errno still belongs to the
    // step that failed.
    claim.error = address ? systemError("cannot listen on " + socketPath.string())
                          : "the instance folder's path is too long for a socket";
    if (listenFd >= 0) ::close(listenFd);
    ::close(lockFd);
    return claim;
  }
  claim.result = InstanceClaim::Result::primary;
  // The constructor is private and open to this function as a friend, which std::make_unique is
  // not. From here the object owns the four descriptors.
  claim.instance.reset(
      new SingleInstance(folder, lockFd, listenFd, wake[0], wake[1], std::move(onReopen)));
  return claim;
}

std::filesystem::path instanceFolderFor(const char* runtimeFolder, const char* stateHome,
                                        const std::filesystem::path& home) {
  // A relative or empty value counts as unset: "/run/user/1000" gives "/run/user/1000/drovane",
  // while "run" falls through to the state folder.
  if (runtimeFolder != nullptr && runtimeFolder[0] == '/') {
    return std::filesystem::path(runtimeFolder) / "drovane";
  }
  // Not /tmp: any local user could make the folder there first.
  const std::filesystem::path state = stateHome != nullptr && stateHome[0] == '/'
                                          ? std::filesystem::path(stateHome)
                                          : home / ".local" / "state";
  return state / "drovane" / "instance";
}

std::filesystem::path defaultInstanceFolder() {
  std::filesystem::path home;
  // HOME wins when it is absolute; otherwise the user database supplies the home folder.
  if (const char* variable = std::getenv("HOME"); variable != nullptr && variable[0] == '/') {
    home = variable;
  } else if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir) {
    home = user->pw_dir;
  }
  return instanceFolderFor(std::getenv("XDG_RUNTIME_DIR"), std::getenv("XDG_STATE_HOME"), home);
}

}  // namespace drovane
