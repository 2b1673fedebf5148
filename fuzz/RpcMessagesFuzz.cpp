// The developer bridge's received texts: read by its JSON reader and handled by a peer as if a
// desktop tool had sent them. Every text ends (no hang, no deep recursion), every answer the
// peer sends is a JSON object or array its own reader takes back, and what the reader made
// reads back to itself once written (after one round, which settles forms like "-0").
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "devtools/rpc/IJsonRpcTransport.h"
#include "devtools/rpc/JsonRpcPeer.h"
#include "devtools/rpc/MiniJson.h"
#include "engine/core/Log.h"

namespace {

using namespace devtools;

class CheckingTransport : public JsonRpcTransportEvents {
 public:
  void SendText(const std::string& message) override {
    const JsonValue answer = MiniJson::Deserialize(message);
    if (!answer.IsObject() && !answer.IsArray()) std::abort();
  }
};

std::shared_ptr<JsonRpcPeer> MakePeer(const std::shared_ptr<CheckingTransport>& transport) {
  auto peer = JsonRpcPeer::Create(transport, true, [](std::function<void()> job) { job(); });
  peer->RegisterMethod("echo", [](const JsonRpcParameters& p) { return JsonRpcResult(p.Raw()); });
  peer->RegisterMethod("fail", [](const JsonRpcParameters&) -> JsonRpcResult { throw JsonRpcException(1, "no", 2); });
  (void)peer->Listen();
  return peer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::SetStderrEnabled(false), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const std::string once = MiniJson::Serialize(MiniJson::Deserialize(text));
    const std::string twice = MiniJson::Serialize(MiniJson::Deserialize(once));
    if (MiniJson::Serialize(MiniJson::Deserialize(twice)) != twice) std::abort();
  } catch (const MiniJsonError&) {
  }
  static auto transport = std::make_shared<CheckingTransport>();
  static auto peer = MakePeer(transport);
  transport->OnTextMessage.Raise(text);
  return 0;
}
