#pragma once
// Small fixtures of the bridge's tests: a transport in memory (what the peer sent, texts handed
// in as if received, a closure), and the executor that runs a job where it is posted, so a
// peer's handling is synchronous and a test reads its answer right after delivering.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "devtools/rpc/IJsonRpcTransport.h"
#include "devtools/rpc/JsonRpcPeer.h"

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

}  // namespace devtools::testing
