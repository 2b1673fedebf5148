// [WebSocketLibrary] the server's end of the bridge's socket library over real loopback sockets:
// what its connections' handlers hear around a stop.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "devtools/rpc/WebSocketLibrary.h"
#include "devtools/tests/rpc/RawWebSocket.h"

namespace devtools {
namespace {

using namespace std::chrono_literals;

// What the handlers of one server went through; waits are guards against a hang, not timings.
struct Journal {
  std::mutex mutex;
  std::condition_variable changed;
  int opened = 0;
  int closed = 0;
  int errors = 0;
  int released = 0;

  template <class Done>
  bool WaitFor(Done done) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 20s, done);
  }
  void Count(int& field) {
    {
      std::lock_guard lock(mutex);
      ++field;
    }
    changed.notify_all();
  }
};

// Keeps its connection until it closes, as the app's handler does: the cycle the library must
// end itself.
class Recorder : public websocket::ServerConnectionHandler {
 public:
  explicit Recorder(std::shared_ptr<Journal> journal) : _journal(std::move(journal)) {}
  ~Recorder() override { _journal->Count(_journal->released); }
  void OnOpen(const std::shared_ptr<websocket::ServerConnection>& connection) override {
    _connection = connection;
    _journal->Count(_journal->opened);
  }
  void OnText(const std::string&) override {}
  void OnBinary(const websocket::Bytes&) override {}
  void OnError(const std::string&) override { _journal->Count(_journal->errors); }
  void OnClose(uint16_t, const std::string&) override {
    _connection = nullptr;
    _journal->Count(_journal->closed);
  }

 private:
  std::shared_ptr<Journal> _journal;
  std::shared_ptr<websocket::ServerConnection> _connection;
};

// The app's server is stopped at its end while a tool is connected; the tool answers the close
// afterwards, when the handler's owner is gone. Nothing of the connection may reach it then,
// and the handler is still let go of.
TEST(WebSocketLibrary, AfterStopReturnsNoHandlerHearsItsConnectionClose) {
  auto journal = std::make_shared<Journal>();
  auto server = websocket::Listen("127.0.0.1", 0, "/", [journal] { return std::make_shared<Recorder>(journal); });
  testing::RawWebSocket tool("127.0.0.1", server->Port());
  ASSERT_TRUE(tool.Ok());
  ASSERT_TRUE(journal->WaitFor([&] { return journal->opened == 1; }));

  server->Stop();
  EXPECT_FALSE(tool.ReadText().has_value());  // the close frame, answered
  EXPECT_EQ(tool.closeCode, 1001);
  tool.CloseSocket();
  ASSERT_TRUE(journal->WaitFor([&] { return journal->released == 1; }));

  std::lock_guard lock(journal->mutex);
  EXPECT_EQ(journal->closed, 0);
  EXPECT_EQ(journal->errors, 0);
}

// A connection that ends by itself while the server runs is still heard once.
TEST(WebSocketLibrary, AToolThatLeavesIsHeardOnce) {
  auto journal = std::make_shared<Journal>();
  auto server = websocket::Listen("127.0.0.1", 0, "/", [journal] { return std::make_shared<Recorder>(journal); });
  {
    testing::RawWebSocket tool("127.0.0.1", server->Port());
    ASSERT_TRUE(tool.Ok());
    ASSERT_TRUE(journal->WaitFor([&] { return journal->opened == 1; }));
  }
  ASSERT_TRUE(journal->WaitFor([&] { return journal->released == 1; }));
  server->Stop();
  std::lock_guard lock(journal->mutex);
  EXPECT_EQ(journal->closed, 1);
}

}  // namespace
}  // namespace devtools
