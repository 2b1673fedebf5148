// [WebsocketServices] the app's client connection to the tool and its own server, over real
// loopback sockets: ports, the connect time-out on the frame clock, who is admitted, stopping.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "devtools/rpc/WebsocketClientService.h"
#include "devtools/rpc/WebsocketServerService.h"
#include "devtools/tests/rpc/RawWebSocket.h"
#include "devtools/tests/rpc/RpcTestSupport.h"
#include "framework/tests/FrameworkTest.h"

namespace devtools {
namespace {

using namespace std::chrono_literals;
using testing::PumpUntil;
using testing::RawWebSocket;
using testing::ToolListener;

// A plain TCP socket listening on 127.0.0.1 that never accepts: connections hang in its backlog.
class BusyPort {
 public:
  // With port 0 the system chooses a free one. A port already held makes bind fail, which shows in
  // Ok() rather than as an exception; FreeRunOfThree relies on that to test ports.
  explicit BusyPort(int port = 0) {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    _ok = ::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(_fd, 8) == 0;
    // Reads the address back, because after a bind to port 0 only the socket knows which port it
    // was given.
    socklen_t length = sizeof address;
    ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
  }
  ~BusyPort() { ::close(_fd); }
  // The object owns its descriptor; a copy would close it a second time.
  BusyPort(const BusyPort&) = delete;
  BusyPort& operator=(const BusyPort&) = delete;
  bool Ok() const { return _ok; }
  int Port() const { return _port; }

 private:
  int _fd = -1;
  bool _ok = false;
  int _port = 0;
};

// A port P such that P, P + 1 and P + 2 are free on loopback now.
int FreeRunOfThree() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    int base = 0;
    {
      // The probe lives in its own block so that its port is released before `a` binds the same
      // number.
      BusyPort probe;
      base = probe.Port();
    }
    // Leaves headroom below 65535 for the ports after the base, both the three tested here and the
    // range of 100 that the server test starts from it.
    if (base > 65000) continue;
    // All three are held at once: for a base of 41000 that is 41000, 41001 and 41002. If one is
    // taken, another base is tried; after 100 attempts the result is 0, which the caller must
    // check.
    BusyPort a(base), b(base + 1), c(base + 2);
    if (a.Ok() && b.Ok() && c.Ok()) return base;
  }
  return 0;
}

// Collects a service's log lines. The lock is there because a service may log from the socket
// library's thread while the test searches the list.
struct LogLines {
  explicit LogLines(EventHandlers<const std::string&>& source) {
    source.Add([this](const std::string& line) {
      std::lock_guard lock(mutex);
      lines.push_back(line);
    });
  }
  bool Has(const std::string& line) const {
    std::lock_guard lock(mutex);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  mutable std::mutex mutex;
  std::vector<std::string> lines;
};

FRAMEWORK_TEST(WebsocketServices, TheServerTakesASystemPortOrTheFirstFreeOneOfItsRange) {
  WebsocketServerService& server = WebsocketServerService::Instance();
  LogLines log(server.OnLogEvent);
  // Starts as true, the opposite of the real state, so that false after Subscribe proves the
  // current value was delivered.
  bool running = true;
  StreamSubscription watch = server.isRunningStream().Subscribe([&](const bool& value) { running = value; });
  EXPECT_FALSE(running);  // told at once

  // Preferred port 0 leaves the choice to the system. The range of 100 from 8080 covers 8080 to
  // 8179, so a port outside it shows that the range was not used.
  ASSERT_TRUE(server.StartServer(0, 8080, 100, "/"));
  const int system = std::stoi(server.port());
  EXPECT_TRUE(system < 8080 || system >= 8180) << system;
  EXPECT_EQ(server.localIP(), "127.0.0.1");  // no tool connection: loopback only
  EXPECT_TRUE(running);
  EXPECT_FALSE(server.StartServer(0, 8080, 100, "/"));
  EXPECT_TRUE(log.Has("WebSocket server started on " + std::to_string(system) + " /"));
  server.Stop();
  EXPECT_FALSE(server.IsRunning());
  EXPECT_FALSE(running);

  const int base = FreeRunOfThree();
  ASSERT_GT(base, 0);
  // With the first two ports of the range held, the search has to end on the third: base 41000
  // gives 41002.
  BusyPort first(base), second(base + 1);
  ASSERT_TRUE(first.Ok() && second.Ok());
  ASSERT_TRUE(server.StartServer(std::nullopt, base, 100, "/"));
  EXPECT_EQ(server.port(), std::to_string(base + 2));
  server.Stop();
  // A range of 2 holds just the two busy ports, so the search runs out: the result is false with a
  // log line, not an exception.
  EXPECT_FALSE(server.StartServer(-1, base, 2, "/"));
  EXPECT_TRUE(log.Has("No available port found"));
  // `first` still holds base, so listening there fails, and the error reaches the caller instead
  // of starting a search.
  EXPECT_THROW(server.StartServer(base, 0, 0, "/"), std::system_error);  // a preferred port is not tested first
  EXPECT_FALSE(server.IsRunning());
}

FRAMEWORK_TEST(WebsocketServices, ASilentHostGivesFalseAfterFiveSecondsOfFrames) {
  WebsocketClientService& client = WebsocketClientService::Instance();
  LogLines log(client.OnLogEvent);
  std::vector<bool> statuses;
  std::mutex statusLock;
  StreamSubscription watch = client.connectionStatusStream().Subscribe([&](const bool& value) {
    std::lock_guard lock(statusLock);
    statuses.push_back(value);
  });
  // The kernel completes the TCP connection from the backlog, but no one answers the upgrade
  // request. The attempt can therefore neither succeed nor be refused, and only the time-out ends
  // it.
  BusyPort silent;
  ASSERT_TRUE(silent.Ok());
  const engine::Task<bool> attempt = client.ConnectAsync("ws://127.0.0.1:" + std::to_string(silent.Port()), 5000);
  EXPECT_EQ(client.ConnectedHost(), "127.0.0.1");
  // The 5000 ms are counted in frame time: 4.9 s is still short of it, and 0.2 s more makes 5.1 s.
  // The test itself does not wait five seconds.
  engine.Step(4.9f);
  EXPECT_FALSE(attempt.IsCompleted());
  engine.Step(0.2f);
  ASSERT_TRUE(PumpUntil(engine, [&] { return attempt.IsCompleted(); }));
  EXPECT_FALSE(attempt.Result());
  EXPECT_TRUE(log.Has("Connect timeout"));
  EXPECT_FALSE(client.IsConnected());
  EXPECT_EQ(client.Peer(), nullptr);
  std::lock_guard lock(statusLock);
  EXPECT_EQ(statuses, (std::vector<bool>{false, false}));  // the current value, then the time-out
}

FRAMEWORK_TEST(WebsocketServices, TheClientConnectsOnceAndLosesTheToolWhenItCloses) {
  WebsocketClientService& client = WebsocketClientService::Instance();
  LogLines log(client.OnLogEvent);
  // Result() is part of the expression, so the check holds whether the call throws or the task
  // carries the error.
  EXPECT_THROW((void)client.ConnectAsync("", 5000).Result(), std::invalid_argument);
  EXPECT_THROW((void)client.ConnectAsync("http://127.0.0.1:1", 5000).Result(), std::invalid_argument);
  ToolListener tool;
  const engine::Task<bool> attempt = client.Connect(tool.Url());
  ASSERT_TRUE(PumpUntil(engine, [&] { return attempt.IsCompleted(); }));
  EXPECT_TRUE(attempt.Result());
  EXPECT_TRUE(client.IsConnected());
  EXPECT_TRUE(client.connectionStatusStream().Value());
  EXPECT_NE(client.Peer(), nullptr);
  EXPECT_EQ(client.ToolAddress(), "127.0.0.1");
  EXPECT_TRUE(log.Has("Connected"));
  // The address differs from the tool's, yet the answer is true: while a link is up, a further
  // connect reports that link.
  EXPECT_TRUE(client.ConnectAsync("ws://127.0.0.1:1", 5000).Result());  // connected already

  // ToolListener answers with a null result, which the caller gets as a success status.
  const engine::Task<JsonObject> answer = client.SendMethods().Custom("tool.ping", std::nullopt);
  ASSERT_TRUE(PumpUntil(engine, [&] { return answer.IsCompleted(); }));
  EXPECT_EQ(MiniJson::Serialize(JsonValue(answer.Result())), R"({"status":"success"})");

  tool.Stop();
  // The status goes out on the library's thread after the bookkeeping.
  ASSERT_TRUE(PumpUntil(engine, [&] { return !client.connectionStatusStream().Value(); }));
  EXPECT_FALSE(client.IsConnected());
  EXPECT_EQ(client.Peer(), nullptr);
  EXPECT_TRUE(log.Has("Closed: 1001 server stopped"));
  // Without a peer the request is already faulted when it returns, so no pumping is needed.
  EXPECT_TRUE(client.SendMethods().Custom("tool.ping", std::nullopt).IsFaulted());
}

FRAMEWORK_TEST(WebsocketServices, StoppingWithTwoToolsEmptiesTheListAndCancelsTheirRequests) {
  WebsocketServerService& server = WebsocketServerService::Instance();
  std::mutex published;
  std::vector<std::size_t> sizes;
  StreamSubscription watch = server.connectedClientsStream().Subscribe([&](const std::vector<ClientInfo>& clients) {
    std::lock_guard lock(published);
    sizes.push_back(clients.size());
  });
  ASSERT_TRUE(server.StartServer(0, 8080, 100, "/"));
  const int port = std::stoi(server.port());
  RawWebSocket one("127.0.0.1", port), two("127.0.0.1", port);
  ASSERT_TRUE(one.Ok() && two.Ok());
  ASSERT_TRUE(PumpUntil(engine, [&] { return server.ConnectedClientsCount() == 2; }));
  std::vector<engine::Task<JsonValue>> requests;
  // RawWebSocket never replies to a request, so both stay pending until the stop cancels them.
  for (const ClientInfo& client : server.ConnectedClients()) {
    EXPECT_EQ(client.ClientId.rfind("127.0.0.1:", 0), 0u) << client.ClientId;
    requests.push_back(client.Peer->SendRequest("server.getEvent", JsonObject{{"content", "x"}}, 0s));
  }
  // Makes sure a request has really crossed the socket before the server is stopped.
  ASSERT_TRUE(one.ReadText().has_value());
  server.Stop();
  // The running state and the client list are settled when Stop returns; the cancellations may
  // need the main queue, so they are pumped for.
  EXPECT_FALSE(server.isRunningStream().Value());
  EXPECT_TRUE(server.ConnectedClients().empty());
  for (const auto& request : requests) EXPECT_TRUE(PumpUntil(engine, [&] { return request.IsCanceled(); }));
  EXPECT_TRUE(one.WaitClosed());
  EXPECT_TRUE(two.WaitClosed());
  std::lock_guard lock(published);
  ASSERT_FALSE(sizes.empty());
  // Only the last published size is fixed; the steps from two clients down to none are left open.
  EXPECT_EQ(sizes.back(), 0u);
}

FRAMEWORK_TEST(WebsocketServices, WhileLinkedToAToolOnlyThatHostIsAdmitted) {
  ToolListener tool("127.0.0.2");
  WebsocketClientService& client = WebsocketClientService::Instance();
  const engine::Task<bool> linked = client.Connect(tool.Url());
  ASSERT_TRUE(PumpUntil(engine, [&] { return linked.IsCompleted(); }));
  ASSERT_TRUE(linked.Result());
  WebsocketServerService& server = WebsocketServerService::Instance();
  ASSERT_TRUE(server.StartServer(0, 8080, 100, "/"));
  EXPECT_EQ(server.localIP(), client.LocalAddress());  // the interface that reaches the tool
  const int port = std::stoi(server.port());

  for (const char* stranger : {"127.0.0.3", "127.0.0.1"}) {
    SCOPED_TRACE(stranger);
    RawWebSocket other(server.localIP(), port, stranger);
    // The upgrade itself succeeds; the refusal comes afterwards as a close frame with 1008, the
    // protocol's code for a policy violation.
    ASSERT_TRUE(other.Ok());
    EXPECT_TRUE(other.WaitClosed());
    EXPECT_EQ(other.closeCode, 1008);
  }
  // Shares only the address with the tool's link, not its port, so admission goes by host.
  RawWebSocket fromTool(server.localIP(), port, "127.0.0.2");
  ASSERT_TRUE(fromTool.Ok());
  ASSERT_TRUE(PumpUntil(engine, [&] { return server.ConnectedClientsCount() == 1; }));
  EXPECT_EQ(server.ConnectedClients().front().ClientId.rfind("127.0.0.2:", 0), 0u);

  // The panel's server listens on loopback whatever the link.
  server.Stop();
  ASSERT_TRUE(server.StartServer(0, 8080, 100, "/", /*loopbackOnly=*/true));
  EXPECT_EQ(server.localIP(), "127.0.0.1");
}

}  // namespace
}  // namespace devtools
