/*
 * Checks the listener from the client's side in a single thread: its URLs, its answer before and
 * after a connection arrives, and that the accepted socket really is the other end of the
 * client's.
 */
#include "testsupport/loopback_listener.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A blocking connect to the listener's port; the socket, or -1.
int Connect(std::uint16_t port)
{
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

TEST(LoopbackListener, TellsWhetherAnyoneConnectedAndHandsOverTheConnection)
{
  testsupport::CLoopbackListener listener;
  EXPECT_EQ(listener.Url("/a.xsd"), "http://127.0.0.1:" + std::to_string(listener.port()) + "/a.xsd");
  EXPECT_EQ(listener.Url(L"/a.xsd"), L"http://127.0.0.1:" + std::to_wstring(listener.port()) + L"/a.xsd");
  EXPECT_FALSE(listener.WasContacted());
  // With nobody waiting, a zero timeout gives -1.
  EXPECT_EQ(listener.Accept(0), -1);

  // The kernel completes the connection from the listen queue, so this returns before Accept is
  // called.
  const int client = Connect(listener.port());
  ASSERT_GE(client, 0);
  EXPECT_TRUE(listener.WasContacted());
  EXPECT_TRUE(listener.WasContacted());  // looking does not take the connection
  const int server = listener.Accept(1000);
  ASSERT_GE(server, 0);
  ASSERT_EQ(::write(client, "ping", 4), 4);
  char buffer[4] = {};
  EXPECT_EQ(::read(server, buffer, sizeof buffer), 4);
  EXPECT_EQ(std::string(buffer, 4), "ping");
  // Accept emptied the queue, so the answer is false again although the connection is still open.
  EXPECT_FALSE(listener.WasContacted());
  ::close(server);
  ::close(client);
}

}  // namespace
