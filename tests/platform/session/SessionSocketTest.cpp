/*
 * Checks who may talk over the session socket, using real sockets and folders made for each test.
 * A peer is judged by its user id, and the socket's folder must be closed to other users before a
 * client will connect.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/session/SessionSocket.h"

namespace drovane {
namespace {

TEST(SessionSocket, OnlyPeersOfTheSameUserAreAccepted) {
  EXPECT_TRUE(acceptsPeer(PeerCredentials{1234, 1000, 1000}, 1000));
  // Only the uid differs here, which is enough to refuse the peer.
  EXPECT_FALSE(acceptsPeer(PeerCredentials{1234, 1001, 1000}, 1000));
  // Root is another user too: no exception for it.
  EXPECT_FALSE(acceptsPeer(PeerCredentials{1, 0, 0}, 1000));
}

TEST(SessionSocket, AConnectionReportsThisProcessAsItsPeer) {
  std::string error;
  auto folder = makePrivateSocketFolder(error);
  ASSERT_TRUE(folder) << error;
  const auto socket = *folder / "s.sock";
  auto listener = listenAt(socket, error);
  ASSERT_TRUE(listener) << error;
  auto client = connectTo(socket, error);
  ASSERT_TRUE(client) << error;
  // Accepting after connecting works on one thread because the system queues the connection at the
  // listener.
  auto accepted = acceptFrom(listener->get());
  ASSERT_TRUE(accepted);
  auto peer = peerCredentials(accepted->get());
  ASSERT_TRUE(peer);
  EXPECT_EQ(peer->uid, ::geteuid());
  EXPECT_EQ(peer->pid, ::getpid());
  std::filesystem::remove_all(*folder);
}

TEST(SessionSocket, TheSocketFolderMustBePrivate) {
  std::string error;
  auto folder = makePrivateSocketFolder(error);
  ASSERT_TRUE(folder) << error;
  struct stat status {};
  ASSERT_EQ(::stat(folder->c_str(), &status), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_TRUE(socketFolderIsPrivate(*folder / "session.sock"));

  ::chmod(folder->c_str(), 0755);
  EXPECT_FALSE(socketFolderIsPrivate(*folder / "session.sock"));
  EXPECT_FALSE(connectTo(*folder / "session.sock", error));
  // Nothing listens at this path, so the wording matters: it shows that the folder was refused,
  // not that the connect failed.
  EXPECT_NE(error.find("not private"), std::string::npos);
  std::filesystem::remove_all(*folder);
}

}  // namespace
}  // namespace drovane
