// [MethodRegistries] handlers installed on the peers of the bridge's connections, and the
// senders that call methods on one tool or on every connected tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "devtools/rpc/ClientMethodRegistry.h"
#include "devtools/rpc/ClientSendMethods.h"
#include "devtools/rpc/MiniJson.h"
#include "devtools/rpc/ServerMethodRegistry.h"
#include "devtools/rpc/ServerSendMethods.h"
#include "devtools/tests/rpc/RpcTestSupport.h"
#include "framework/tests/FrameworkTest.h"

namespace devtools {
namespace {

using testing::MemoryTransport;
using testing::PeerOnMemory;

// Covers both directions of the bridge. Registries put handlers on peers, and Call plays the other
// end by delivering a request and returning the peer's answer. Senders go the other way: they ask
// a fake client or server for its state and peers, send through those peers, and turn each answer
// into a map. Answering stands in for a tool that replies at once, and a link without it for a
// silent tool.
struct LogLines : IClientMethodHandlerCallback, IServerMethodHandlerCallback {
  // One override receives the lines of both the client and the server registry.
  void OnLog(const std::string& message) override { lines.push_back(message); }
  bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
  std::vector<std::string> lines;
};

// The tool's side of a memory link: it answers every request at once with `answer`.
void Answering(MemoryTransport& transport, std::function<JsonValue(const JsonValue& request)> answer) {
  // The hook replies from inside the send, so a request is already answered when the sender's call
  // returns, and tests can read Result without stepping the engine. The lambda refers to the
  // transport that stores it, but copies the answer function.
  transport.onSend = [&transport, answer](const std::string& text) {
    const JsonValue request = MiniJson::Deserialize(text);
    if (!request.Find("method")) return;  // the app's own answers
    // The request must carry an id, because Find returns null for a member that is absent.
    transport.Deliver(MiniJson::Serialize(
        JsonObject{{"jsonrpc", "2.0"}, {"result", answer(request)}, {"id", *request.Find("id")}}));
  };
}

// Method and params are pasted into the text unescaped, so the method may hold no quotes or
// backslashes and params must be valid JSON. The id is fixed at 1, which is why the expected
// answers end in it. An empty string means that nothing was sent.
std::string Call(PeerOnMemory& link, const std::string& method, const std::string& params = "{}") {
  link.transport->Deliver(R"({"jsonrpc":"2.0","method":")" + method + R"(","params":)" + params + R"(,"id":1})");
  return link.transport->TakeLast().value_or("");
}

JsonRpcResult Reply(const char* text) { return JsonRpcResult(JsonValue(text)); }

// A handler registered before there is a peer is queued and gets installed by AttachPeer. Once a
// peer is attached, RegisterCallback acts on it directly, and the same name replaces the earlier
// handler.
FRAMEWORK_TEST(MethodRegistries, ClientHandlersWaitForThePeerAndReplaceOnIt) {
  LogLines log;
  ClientMethodRegistry registry(&log);
  registry.RegisterCallback("x", [](const JsonObject&) { return Reply("first"); });
  EXPECT_TRUE(log.Has("Queued client method: x"));
  PeerOnMemory link;
  // The peer exists but has not been attached, so the queued handler must not be reachable yet.
  EXPECT_EQ(Call(link, "x"), R"({"jsonrpc":"2.0","error":{"code":-32601,"message":"Method not found"},"id":1})");
  registry.AttachPeer(link.peer);
  EXPECT_EQ(Call(link, "x"), R"({"jsonrpc":"2.0","result":"first","id":1})");
  EXPECT_TRUE(log.Has("Client method handled: x"));
  // This handler returns the params object it was given, so the answer shows exactly what the
  // registry passed on.
  registry.RegisterCallback("x", [](const JsonObject& p) { return JsonRpcResult(JsonValue(p)); });
  EXPECT_EQ(Call(link, "x", "[1]"), R"({"jsonrpc":"2.0","result":{},"id":1})");  // positional params read as empty
  EXPECT_THROW(registry.AttachPeer(nullptr), std::invalid_argument);
  EXPECT_THROW(registry.RegisterCallback("", [](const JsonObject&) { return Reply(""); }), std::invalid_argument);
  EXPECT_THROW(ClientMethodRegistry(nullptr), std::invalid_argument);
}

// The registry remembers handlers and peers alike: "early" reaches peers added after it, and
// "late" reaches peers that were already there.
FRAMEWORK_TEST(MethodRegistries, ServerHandlersReachEveryConnectionAndFailuresKeepTheirCode) {
  LogLines log;
  ServerMethodRegistry registry(&log);
  registry.RegisterCallback("early", [](const JsonObject&) { return Reply("early"); });
  PeerOnMemory one, two;
  registry.RegisterAllMethods(one.peer, "127.0.0.1:5001");
  registry.RegisterAllMethods(two.peer, "");
  // Registering the same peer again adds no second entry, so three calls leave a count of two.
  registry.RegisterAllMethods(two.peer, "");
  EXPECT_EQ(registry.PeerCount(), 2u);
  EXPECT_TRUE(log.Has("Register methods for client: 127.0.0.1:5001"));
  // Dereferences the result of Find, so each call to "late" has to pass an "n".
  registry.RegisterCallback("late", [](const JsonObject& p) { return JsonRpcResult(*p.Find("n")); });
  registry.RegisterCallback("broken", [](const JsonObject&) -> JsonRpcResult { throw std::runtime_error("no data"); });
  // The registry passes a JsonRpcException through with its own code, and no data member appears
  // as none was given. The runtime_error of "broken" becomes -32603 instead.
  registry.RegisterCallback("refused", [](const JsonObject&) -> JsonRpcResult { throw JsonRpcException(-1, "refused"); });
  for (PeerOnMemory* link : {&one, &two}) {
    EXPECT_EQ(Call(*link, "early"), R"({"jsonrpc":"2.0","result":"early","id":1})");
    EXPECT_EQ(Call(*link, "late", R"({"n":5})"), R"({"jsonrpc":"2.0","result":5,"id":1})");
  }
  EXPECT_EQ(Call(one, "broken"),
            R"({"jsonrpc":"2.0","error":{"code":-32603,"message":"Internal error","data":"no data"},"id":1})");
  EXPECT_EQ(Call(one, "refused"), R"({"jsonrpc":"2.0","error":{"code":-1,"message":"refused"},"id":1})");
  EXPECT_TRUE(log.Has("Server method handled: late"));
  EXPECT_TRUE(log.Has("Server method failed: broken - no data"));
  registry.RemovePeer(two.peer);
  // Removing a null peer is accepted and changes nothing.
  registry.RemovePeer(nullptr);
  EXPECT_EQ(registry.PeerCount(), 1u);
}

// Callers of the senders always get a map: an object stays as it is, null becomes a success
// status, and any other value, arrays included, is wrapped under "result".
FRAMEWORK_TEST(MethodRegistries, AnswersAreNormalisedToMaps) {
  EXPECT_EQ(MiniJson::Serialize(NormalizeResult(JsonValue())), R"({"status":"success"})");
  EXPECT_EQ(MiniJson::Serialize(NormalizeResult(JsonValue(5))), R"({"result":5})");
  EXPECT_EQ(MiniJson::Serialize(NormalizeResult(JsonValue(JsonArray{1}))), R"({"result":[1]})");
  EXPECT_EQ(MiniJson::Serialize(NormalizeResult(JsonValue(JsonObject{{"a", 1}}))), R"({"a":1})");
}

struct FakeClient : IClientSendInterface {
  bool IsConnected() const override { return connected; }
  std::shared_ptr<JsonRpcPeer> Peer() const override { return peer; }
  void Log(const std::string& message) override { logs.push_back(message); }
  // Starts out false, so the first call in the test is refused although a peer is set: the flag
  // decides, not the peer.
  bool connected = false;
  std::shared_ptr<JsonRpcPeer> peer;
  std::vector<std::string> logs;
};

FRAMEWORK_TEST(MethodRegistries, TheClientSenderNeedsAConnectionAndNormalisesTheAnswer) {
  PeerOnMemory link;
  FakeClient client;
  client.peer = link.peer;
  ClientSendMethods sender(&client);
  const engine::Task<JsonObject> refused = sender.Custom("tool.ping", std::nullopt);
  ASSERT_TRUE(refused.IsFaulted());
  // The refusal arrives as a failed task, so the call to Custom itself does not throw.
  EXPECT_THROW((void)refused.Result(), std::runtime_error);
  EXPECT_TRUE(link.transport->sent.empty());  // no peer was touched

  // The sender was built earlier and still sees this change, because it asks the client for its
  // state on each call.
  client.connected = true;
  Answering(*link.transport, [](const JsonValue& request) {
    return request.Find("method")->AsString() == "tool.null" ? JsonValue() : JsonValue(5);
  });
  EXPECT_EQ(MiniJson::Serialize(JsonValue(sender.Custom("tool.null", std::nullopt).Result())), R"({"status":"success"})");
  EXPECT_EQ(MiniJson::Serialize(JsonValue(sender.SendMethod("tool.five", JsonObject{{"a", 1}}, 3).Result())),
            R"({"result":5})");
  // The sender writes missing params as {}, whereas the peer on its own leaves them out. The id is
  // 1 because the refused call never reached the peer and used up no number.
  EXPECT_EQ(link.transport->sent.front(), R"({"jsonrpc":"2.0","method":"tool.null","params":{},"id":1})");
  // Being the first line in the log, it also shows that the refused call logged nothing.
  EXPECT_EQ(client.logs.front(), "Send request: tool.null");
}

struct FakeServer : IServerSendInterface {
  bool IsRunning() const override { return running; }
  std::vector<ClientInfo> ConnectedClients() const override { return clients; }
  void Log(const std::string& message) override { logs.push_back(message); }
  bool running = true;
  std::vector<ClientInfo> clients;
  std::vector<std::string> logs;
};

// A server that is not running is a failure, but a running one without clients succeeds with an
// empty list and a log line. With clients, the one returned task completes when every tool has
// answered or timed out.
FRAMEWORK_TEST(MethodRegistries, ASilentToolCostsTenSecondsAndItsOwnErrorOnly) {
  FakeServer server;
  ServerSendMethods sender(&server);
  server.running = false;
  EXPECT_TRUE(sender.SendEvent("line").IsFaulted());
  server.running = true;
  EXPECT_TRUE(sender.SendEvent("line").Result().empty());
  // Comparing the whole log also proves that the refused call before it wrote no line.
  EXPECT_EQ(server.logs, std::vector<std::string>{"No connected clients"});

  PeerOnMemory answering, silent;
  // Echoes the params back, so tool-a's map holds the event line that was sent to it.
  Answering(*answering.transport, [](const JsonValue& request) { return *request.Find("params"); });
  server.clients = {{"tool-a", answering.peer, {}}, {"tool-b", silent.peer, {}}};
  const engine::Task<std::vector<JsonObject>> sent = sender.SendEvent("12:00:00 [EVENT] <F-----> level_start {}");
  EXPECT_EQ(silent.transport->sent.back(),
            R"({"jsonrpc":"2.0","method":"server.getEvent","params":{"content":"12:00:00 [EVENT] <F-----> level_start {}"},"id":1})");
  engine.Step(9.9f);
  // tool-a answered during the send, so only the silent tool-b holds the task back.
  EXPECT_FALSE(sent.IsCompleted());
  engine.Step(0.2f);
  // The time-out of one tool does not fail the whole send. It becomes an error map for that tool,
  // in the order of the client list, and clientId tells the maps apart.
  ASSERT_TRUE(sent.IsSucceeded());
  const std::vector<JsonObject> maps = sent.Result();
  ASSERT_EQ(maps.size(), 2u);
  EXPECT_EQ(MiniJson::Serialize(JsonValue(maps[0])),
            R"({"content":"12:00:00 [EVENT] <F-----> level_start {}","clientId":"tool-a"})");
  EXPECT_EQ(MiniJson::Serialize(JsonValue(maps[1])), R"({"error":"JSON-RPC request timeout","clientId":"tool-b"})");

  (void)sender.SendBaseInfo(ServerSendMethods::TextMap{{"sdkVersion", "com.example"}, {"appName", "Spot"}});
  // This is the second request on tool-b's peer, hence id 2. The map's entries go out in the order
  // given, not sorted.
  EXPECT_EQ(silent.transport->sent.back(),
            R"({"jsonrpc":"2.0","method":"server.baseinfo","params":{"sdkVersion":"com.example","appName":"Spot"},"id":2})");
}

}  // namespace
}  // namespace devtools
