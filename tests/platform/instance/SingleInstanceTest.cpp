/*
 * Covers how a launch either becomes the running instance for a folder or hands its request to the
 * one already there. claimSingleInstance returns a result, an error text and, for the primary, an
 * instance that goes on serving for as long as the claim is held. Later claims on the same folder
 * reach it over the socket file instance.sock and end as reopenedRunning. The remaining cases
 * cover leftovers of an ended instance, folders that are refused, a peer with a wrong request and
 * the choice of the folder itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/instance/SingleInstance.h"
#include "support/TemporaryFolder.h"

namespace drovane {
namespace {

using ::testing::HasSubstr;

// These tests need real sockets and the listening thread, so they run in
// real time; each exchange is a local round trip.

TEST(SingleInstance, ASecondLaunchReachesTheRunningOneAsAReopen) {
  testing::TemporaryFolder base;
  const auto folder = base.path() / "instance";
  // Atomic because the callback runs on the listening thread while the test thread reads the
  // count.
  std::atomic<int> reopens = 0;
  // The claim stays in scope to the end of the test, which keeps the instance there to answer the
  // later launches.
  auto first = claimSingleInstance(folder, [&](std::string_view) { ++reopens; });
  ASSERT_EQ(first.result, InstanceClaim::Result::primary) << first.error;
  struct stat status {};
  ASSERT_EQ(::stat(folder.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);

  for (int launch = 1; launch <= 2; ++launch) {
    // The callback fails the test if it is ever run, since a launch that found a running instance
    // must not serve requests.
    auto second = claimSingleInstance(
        folder, [](std::string_view) { FAIL() << "the second launch never serves"; });
    EXPECT_EQ(second.result, InstanceClaim::Result::reopenedRunning) << second.error;
    EXPECT_FALSE(second.instance);
    // The answer comes after the running instance took the request.
    EXPECT_EQ(reopens.load(), launch);
  }
}

TEST(SingleInstance, ALaterLaunchForwardsHowItWasLaunched) {
  testing::TemporaryFolder base;
  const auto folder = base.path() / "instance";
  // Declared before the claim, as is kinds, so both outlive the instance whose callback uses them.
  std::mutex mutex;
  std::vector<std::string> kinds;
  auto first = claimSingleInstance(folder, [&](std::string_view kind) {
    std::lock_guard lock(mutex);
    kinds.emplace_back(kind);
  });
  ASSERT_EQ(first.result, InstanceClaim::Result::primary) << first.error;
  for (const std::string_view kind : {"", "login-item", "service"}) {
    // A claim returns reopenedRunning only after the callback has taken the kind, so the three
    // kinds arrive one after another in loop order.
    EXPECT_EQ(claimSingleInstance(folder, {}, kind).result, InstanceClaim::Result::reopenedRunning)
        << kind;
  }
  // Anything but a word of lower-case letters and hyphens is no request.
  EXPECT_EQ(claimSingleInstance(folder, {}, "Login Item").result, InstanceClaim::Result::failed);
  // Taken only after the last claim. The callback needs the same mutex, so holding it during a
  // claim would block the answer that the claim waits for.
  std::lock_guard lock(mutex);
  EXPECT_EQ(kinds, (std::vector<std::string>{"", "login-item", "service"}));
}

TEST(SingleInstance, TheLockOfAnInstanceThatEndedIsTakenOver) {
  testing::TemporaryFolder base;
  const auto folder = base.path() / "instance";
  {
    // Leaving this block destroys the claim and with it the instance, which frees the lock for the
    // next one.
    auto ended = claimSingleInstance(folder, {});
    ASSERT_EQ(ended.result, InstanceClaim::Result::primary) << ended.error;
  }
  // A crash leaves the lock file and a socket file that nobody listens on.
  const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = (folder / "instance.sock").string();
  // The size plus one copies the terminating zero as well. sun_path is a short fixed array, so the
  // temporary folder's path has to fit in it.
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // bind creates the socket file and fails if the path already exists, so this also shows that the
  // ended instance removed its own. Closing the descriptor does not delete the file, which leaves
  // it behind with no listener.
  ASSERT_EQ(::bind(dead, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(dead);

  std::atomic<int> reopens = 0;
  auto next = claimSingleInstance(folder, [&](std::string_view) { ++reopens; });
  ASSERT_EQ(next.result, InstanceClaim::Result::primary) << next.error;
  // Becoming primary is not enough: this claim shows that the new instance really listens at the
  // path where the dead socket file lay.
  auto later = claimSingleInstance(folder, {});
  EXPECT_EQ(later.result, InstanceClaim::Result::reopenedRunning) << later.error;
  EXPECT_EQ(reopens.load(), 1);
}

TEST(SingleInstance, AFolderOthersCanEnterIsRefused) {
  testing::TemporaryFolder base;
  const auto open = base.makeFolder("open");
  // Set explicitly, so the mode does not depend on the umask of the test run.
  ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
  const auto claim = claimSingleInstance(open, {});
  EXPECT_EQ(claim.result, InstanceClaim::Result::failed);
  EXPECT_THAT(claim.error, HasSubstr("open to other users"));

  const auto file = base.writeFile("file", "x");
  EXPECT_THAT(claimSingleInstance(file, {}).error, HasSubstr("not a folder"));
}

TEST(SingleInstance, APeerThatSaysSomethingElseGetsNoReopen) {
  testing::TemporaryFolder base;
  const auto folder = base.path() / "instance";
  std::atomic<int> reopens = 0;
  auto first = claimSingleInstance(folder, [&](std::string_view) { ++reopens; });
  ASSERT_EQ(first.result, InstanceClaim::Result::primary);

  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = (folder / "instance.sock").string();
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // MSG_NOSIGNAL turns a connection the peer has already closed into an error return; otherwise
  // SIGPIPE could end the whole test process.
  ASSERT_EQ(::send(fd, "quit!!\n", 7, MSG_NOSIGNAL), 7);
  char answer[8];
  // recv waits until the peer sends or closes, and 0 means it closed. The count below is therefore
  // read after the instance has given up this connection.
  EXPECT_EQ(::recv(fd, answer, sizeof answer, 0), 0);  // closed unanswered
  ::close(fd);
  EXPECT_EQ(reopens.load(), 0);

  // And it still serves the real request afterwards.
  EXPECT_EQ(claimSingleInstance(folder, {}).result, InstanceClaim::Result::reopenedRunning);
  EXPECT_EQ(reopens.load(), 1);
}

TEST(SingleInstance, WithoutARuntimeFolderTheInstanceLivesUnderTheUsersOwnStateFolder) {
  struct Case {
    const char* name;
    const char* runtime;
    const char* state;
    const char* expected;
  };
  // A null pointer stands for a variable that is not set. An absolute runtime folder wins and gets
  // /drovane; otherwise the state folder, or .local/state under the home folder, gets
  // /drovane/instance. Relative values count as unset: runtime "run" with an absolute state folder
  // ends up under the state folder.
  const Case cases[] = {
      {"the runtime folder", "/run/user/1000", "/home/dana/state", "/run/user/1000/drovane"},
      {"no runtime folder", nullptr, "/home/dana/state", "/home/dana/state/drovane/instance"},
      {"a relative runtime folder", "run", "/home/dana/state", "/home/dana/state/drovane/instance"},
      {"an empty runtime folder", "", nullptr, "/home/dana/.local/state/drovane/instance"},
      {"neither variable", nullptr, nullptr, "/home/dana/.local/state/drovane/instance"},
      {"a relative state folder", nullptr, "state", "/home/dana/.local/state/drovane/instance"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(instanceFolderFor(c.runtime, c.state, "/home/dana"), c.expected) << c.name;
  }
}

TEST(SingleInstance, MissingFoldersOnTheWayAreCreatedPrivate) {
  testing::TemporaryFolder base;
  // Not even the home folder exists yet, so the claim has to make every level from home down to
  // instance.
  const auto folder = instanceFolderFor(nullptr, nullptr, base.path() / "home");
  const auto claim = claimSingleInstance(folder, {});
  ASSERT_EQ(claim.result, InstanceClaim::Result::primary) << claim.error;
  // Looks at the last folder, its parent and .local, so that a private mode on the innermost
  // folder alone would not pass.
  for (const auto& each : {folder, folder.parent_path(), base.path() / "home" / ".local"}) {
    struct stat status {};
    ASSERT_EQ(::stat(each.c_str(), &status), 0) << each;
    EXPECT_EQ(status.st_mode & 0777, 0700u) << each;
  }
}

TEST(SingleInstance, AFolderAnotherUserMadeFirstIsRefusedWithWhatToDo) {
  // Only root may give a folder to another user, so other accounts skip this case.
  if (::geteuid() != 0) GTEST_SKIP() << "needs to make a folder of another user";
  testing::TemporaryFolder base;
  const auto folder = base.makeFolder("taken");
  // With a private mode the permission check has nothing to object to, which leaves the owner as
  // the reason for the refusal.
  ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  const auto claim = claimSingleInstance(folder, {});
  EXPECT_EQ(claim.result, InstanceClaim::Result::failed);
  EXPECT_THAT(claim.error, HasSubstr("belongs to another user"));
  // The message has to name the variable by which the user can choose another folder.
  EXPECT_THAT(claim.error, HasSubstr("XDG_RUNTIME_DIR"));
}

}  // namespace
}  // namespace drovane
