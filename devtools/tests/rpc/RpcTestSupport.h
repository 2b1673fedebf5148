#pragma once
// Small fixtures of the bridge's tests: a transport in memory (what the peer sent, texts handed
// in as if received, a closure), and the executor that runs a job where it is posted, so a
// peer's handling is synchronous and a test reads its answer right after delivering.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "devtools/rpc/IJsonRpcTransport.h"
#include "devtools/rpc/JsonRpcPeer.h"
#include "devtools/rpc/MiniJson.h"
#include "devtools/rpc/WebSocketLibrary.h"
#include "engine/core/Engine.h"

namespace devtools::testing {

class MemoryTransport : public JsonRpcTransportEvents {
 public:
  void SendText(const std::string& message) override {
    if (failSends) throw std::runtime_error("socket is closed");
    sent.push_back(message);
    if (onSend) onSend(message);
  }
  void Deliver(const std::string& text) { OnTextMessage.Raise(text); }
  void CloseNow() { OnClosed.Raise(); }
  // The last text sent and forgets the rest; none when nothing was sent.
  std::optional<std::string> TakeLast() {
    if (sent.empty()) return std::nullopt;
    std::string last = sent.back();
    sent.clear();
    return last;
  }

  std::vector<std::string> sent;
  std::function<void(const std::string&)> onSend;  // a tool answering as soon as it is sent to
  bool failSends = false;
};

inline JsonRpcPeer::Executor Inline() {
  return [](std::function<void()> job) { job(); };
}

// A peer on a memory transport that handles everything on the calling thread.
struct PeerOnMemory {
  explicit PeerOnMemory(bool strict = true)
      : transport(std::make_shared<MemoryTransport>()), peer(JsonRpcPeer::Create(transport, strict, Inline())) {
    (void)peer->Listen();
  }
  std::shared_ptr<MemoryTransport> transport;
  std::shared_ptr<JsonRpcPeer> peer;
};

// Runs the main thread's queue until `done` holds or the wall-clock guard runs out (what the
// bridge hands to the main thread, and the answers of its workers). No frame passes: no time-out
// fires meanwhile.
template <class Done>
bool PumpUntil(engine::Engine& engine, Done done, std::chrono::seconds guard = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + guard;
  while (std::chrono::steady_clock::now() < end) {
    engine.FlushMainQueue();
    if (done()) return true;
    std::this_thread::yield();
  }
  return done();
}

// The desktop tool's listening socket, for the app's client connection: it keeps every text it
// receives and answers each request with a null result (unless told not to).
class ToolListener {
 public:
  explicit ToolListener(std::string address = "127.0.0.1") : _state(std::make_shared<State>()), _address(address) {
    _server = websocket::Listen(_address, 0, "/", [state = _state] { return std::make_shared<Handler>(state); });
  }
  ~ToolListener() {
    if (_server) _server->Stop();
  }
  std::string Url() const { return "ws://" + _address + ":" + std::to_string(_server->Port()); }
  std::string HostPort() const { return _address + ":" + std::to_string(_server->Port()); }
  std::vector<std::string> Received() const {
    std::lock_guard lock(_state->mutex);
    return _state->received;
  }
  // The request of `method` the tool received, or null.
  JsonValue RequestOf(const std::string& method) const {
    for (const std::string& text : Received()) {
      JsonValue message = MiniJson::Deserialize(text);
      const JsonValue* name = message.Find("method");
      if (name && name->IsString() && name->AsString() == method) return message;
    }
    return {};
  }
  void SetAnswering(bool answering) { _state->answering = answering; }
  // The tool goes away: its server and every connection with it.
  void Stop() {
    if (_server) _server->Stop();
  }

 private:
  struct State {
    std::mutex mutex;
    std::vector<std::string> received;
    std::atomic<bool> answering{true};
  };
  class Handler : public websocket::ServerConnectionHandler {
   public:
    explicit Handler(std::shared_ptr<State> state) : _state(std::move(state)) {}
    void OnOpen(const std::shared_ptr<websocket::ServerConnection>& connection) override { _connection = connection; }
    void OnText(const std::string& text) override {
      {
        std::lock_guard lock(_state->mutex);
        _state->received.push_back(text);
      }
      const JsonValue message = MiniJson::Deserialize(text);
      const JsonValue* id = message.Find("id");
      if (_state->answering && message.Find("method") && id && _connection)
        _connection->SendText(MiniJson::Serialize(JsonObject{{"jsonrpc", "2.0"}, {"result", JsonValue()}, {"id", *id}}));
    }
    void OnBinary(const websocket::Bytes&) override {}
    void OnError(const std::string&) override {}
    void OnClose(uint16_t, const std::string&) override { _connection = nullptr; }

   private:
    std::shared_ptr<State> _state;
    std::shared_ptr<websocket::ServerConnection> _connection;
  };

  std::shared_ptr<State> _state;
  std::string _address;
  std::unique_ptr<websocket::Server> _server;
};

}  // namespace devtools::testing
