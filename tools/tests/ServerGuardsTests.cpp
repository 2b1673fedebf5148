// The request deadline the development servers hold connections to, on a plain server in process:
// time is what each sweep is told, so nothing waits for a clock.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "engine/testing/LoopbackListener.h"
#include "tools/content-server/ServerGuards.h"

namespace devserver {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

int Connect(int port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(socket);
    return -1;
  }
  return socket;
}

// Whether the server ended the connection: its end reads as closed at once, or not at all.
bool Ended(int socket) {
  pollfd wait{socket, POLLIN, 0};
  if (::poll(&wait, 1, 0) != 1) return false;
  char byte;
  return ::recv(socket, &byte, 1, MSG_DONTWAIT) <= 0;
}

// An idle connection, one trickling its request line and one kept after its answer are shut once
// the deadline passes; one whose request is being answered is not, and new requests are served.
TEST(ConnectionDeadlinesTest, IdleSlowAndKeptConnectionsAreShutAtTheDeadlineOnlyWithoutARequestInHand) {
  ConnectionDeadlines deadlines(10s);
  httplib::Server server;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> answering{false};
  server.Get("/", [](const httplib::Request&, httplib::Response& response) { response.set_content("ok", "text/plain"); });
  server.Get("/slow", [&](const httplib::Request&, httplib::Response& response) {
    answering = true;
    released.wait();
    response.set_content("late", "text/plain");
  });
  server.new_task_queue = [] { return NewGrowingPool(); };
  server.set_keep_alive_timeout(120);
  server.set_read_timeout(120s);
  deadlines.Install(server);
  engine::LoopbackListener listener(server);
  deadlines.Watch(listener.Port());

  const int idle = Connect(listener.Port());
  const int trickling = Connect(listener.Port());
  ASSERT_GE(idle, 0);
  ASSERT_GE(trickling, 0);
  ASSERT_EQ(::send(trickling, "GET / HT", 8, MSG_NOSIGNAL), 8);
  httplib::Client kept("127.0.0.1", listener.Port());
  kept.set_keep_alive(true);
  auto first = kept.Get("/");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->body, "ok");
  httplib::Client busy("127.0.0.1", listener.Port());
  busy.set_read_timeout(120s);
  auto late = std::async(std::launch::async, [&] { return busy.Get("/slow"); });
  while (!answering) std::this_thread::yield();

  const Clock::time_point start = Clock::now();
  // The scan finds the four connections once the listener has taken them.
  while (deadlines.Tracked() < 4) {
    deadlines.Sweep(start);
    std::this_thread::yield();
  }
  EXPECT_EQ(deadlines.Sweep(start + 9s), 0u) << "shut before the deadline";
  EXPECT_FALSE(Ended(idle));
  EXPECT_EQ(deadlines.Sweep(start + 11s), 3u);
  EXPECT_TRUE(Ended(idle));
  EXPECT_TRUE(Ended(trickling));
  EXPECT_EQ(deadlines.Sweep(start + 20s), 0u) << "each is shut once";

  release.set_value();
  auto answer = late.get();
  ASSERT_TRUE(answer) << "the connection with a request in hand was shut";
  EXPECT_EQ(answer->body, "late");
  httplib::Client fresh("127.0.0.1", listener.Port());
  auto again = fresh.Get("/");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->body, "ok");
  ::close(idle);
  ::close(trickling);
  deadlines.Stop();
  listener.Stop();
}

}  // namespace
}  // namespace devserver
