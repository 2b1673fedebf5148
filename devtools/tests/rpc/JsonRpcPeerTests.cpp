// [JsonRpcPeer] what one bridge connection answers, how its own requests end, and their
// time-outs on the frame clock.
#include "devtools/rpc/JsonRpcPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include "devtools/rpc/MiniJson.h"
#include "devtools/rpc/RpcArgumentError.h"
#include "devtools/tests/rpc/RpcTestSupport.h"
#include "framework/tests/FrameworkTest.h"

namespace devtools {
namespace {

using namespace std::chrono_literals;
using testing::PeerOnMemory;

// Each test drives a JsonRpcPeer over a transport held in memory. Deliver hands the peer a text as
// if it had come over the wire, and whatever the peer sends lands in the transport's sent list,
// read directly or through TakeLast. The peer numbers its own requests from 1, so the tests write
// the ids of incoming answers as literals that depend on the order of the SendRequest calls. Time
// passes only through engine.Step.
constexpr const char* kNotFound = R"({"jsonrpc":"2.0","error":{"code":-32601,"message":"Method not found"},"id":1})";
// The id is null because no usable id was found: the text was no object, an empty batch, or read
// as null.
constexpr const char* kInvalidNull = R"({"jsonrpc":"2.0","error":{"code":-32600,"message":"Invalid request"},"id":null})";

// Echo gives its params back; fail and custom fail in the two ways a handler can.
void RegisterSamples(JsonRpcPeer& peer) {
  peer.RegisterMethod("echo", [](const JsonRpcParameters& p) { return JsonRpcResult(p.Raw()); });
  peer.RegisterMethod("nothing", [](const JsonRpcParameters&) { return JsonRpcResult(JsonValue()); });
  // The return type is spelled out because a body that only throws would be deduced as void. A
  // plain exception is answered with -32603, and its text travels in data.
  peer.RegisterMethod("fail", [](const JsonRpcParameters&) -> JsonRpcResult { throw std::runtime_error("disk full"); });
  peer.RegisterMethod("custom", [](const JsonRpcParameters&) -> JsonRpcResult {
    // Code, message and data of a JsonRpcException go into the answer unchanged, so a handler
    // chooses its own error here.
    throw JsonRpcException(7, "custom failure", JsonObject{{"why", "test"}});
  });
}

// A request is told from a notification by its id: without one, even an unknown method or a
// throwing handler stays unanswered. In a batch the answers are gathered into one array, so the
// three elements 1, a request and a notification give two answers, and a batch of notifications
// alone sends nothing, not an empty array.
FRAMEWORK_TEST(JsonRpcPeer, AnswersEachReceivedTextAsTheProtocolSays) {
  // The version may be the text "2.0" or a number close to 2, but the text "2" is refused. A
  // trailing comma makes the reader return null, which ends as -32600 with a null id. A bad hex
  // escape makes it throw, and only that gives -32700.
  const struct {
    const char* name;
    std::string received;
    std::optional<std::string> answer;  // none: nothing is sent
  } cases[] = {
      {"unknown method", R"({"jsonrpc":"2.0","method":"x","id":1})", kNotFound},
      {"unknown notification", R"({"jsonrpc":"2.0","method":"x"})", std::nullopt},
      {"result", R"({"id":"a","method":"echo","params":[1],"jsonrpc":"2.0"})",
       R"({"jsonrpc":"2.0","result":[1],"id":"a"})"},
      {"null result", R"({"jsonrpc":"2.0","method":"nothing","id":2})", R"({"jsonrpc":"2.0","result":null,"id":2})"},
      {"version 2", R"({"jsonrpc":2,"method":"nothing","id":3})", R"({"jsonrpc":"2.0","result":null,"id":3})"},
      {"version 2.00001", R"({"jsonrpc":2.00001,"method":"nothing","id":3})", R"({"jsonrpc":"2.0","result":null,"id":3})"},
      {"version \"2\"", R"({"jsonrpc":"2","method":"nothing","id":4})",
       R"({"jsonrpc":"2.0","error":{"code":-32600,"message":"Invalid request"},"id":4})"},
      {"no version", R"({"method":"nothing","id":5})",
       R"({"jsonrpc":"2.0","error":{"code":-32600,"message":"Invalid request"},"id":5})"},
      {"numeric method", R"({"jsonrpc":"2.0","method":5,"id":6})",
       R"({"jsonrpc":"2.0","error":{"code":-32600,"message":"Invalid request"},"id":6})"},
      {"handler failure", R"({"jsonrpc":"2.0","method":"fail","id":8})",
       R"({"jsonrpc":"2.0","error":{"code":-32603,"message":"Internal error","data":"disk full"},"id":8})"},
      {"handler's own error", R"({"jsonrpc":"2.0","method":"custom","id":9})",
       R"({"jsonrpc":"2.0","error":{"code":7,"message":"custom failure","data":{"why":"test"}},"id":9})"},
      {"failing notification", R"({"jsonrpc":"2.0","method":"fail"})", std::nullopt},
      {"empty batch", "[]", kInvalidNull},
      {"batch", R"([1,{"jsonrpc":"2.0","method":"nothing","id":2},{"jsonrpc":"2.0","method":"nothing"}])",
       std::string("[") + kInvalidNull + R"(,{"jsonrpc":"2.0","result":null,"id":2}])"},
      {"batch of notifications", R"([{"jsonrpc":"2.0","method":"nothing"},{"jsonrpc":"2.0","method":"x"}])", std::nullopt},
      {"trailing comma", R"({"jsonrpc":"2.0","method":"nothing","id":1,})", kInvalidNull},
      {"literal null", "null", kInvalidNull},
      {"a number", "5", kInvalidNull},
      {"bad hex escape", R"({"jsonrpc":"2.0","method":"echo","params":"\u12g4","id":1})",
       R"({"jsonrpc":"2.0","error":{"code":-32700,"message":"Parse error","data":"Invalid \\u escape \"\\u12g4\": four hexadecimal digits expected"},"id":null})"},
  };
  PeerOnMemory link;
  RegisterSamples(*link.peer);
  // All rows share one peer, so TakeLast must also forget the answer it returns. Otherwise the
  // unknown notification in the second row would see the first row's answer instead of none.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    link.transport->Deliver(c.received);
    EXPECT_EQ(link.transport->TakeLast(), c.answer);
  }
  // Nesting past the reader's limit is a parse error, not a crash.
  link.transport->Deliver(std::string(129, '[') + std::string(129, ']'));
  // If nothing was sent, "null" is read instead, and the assertion below fails cleanly before Find
  // is followed through a missing member.
  const JsonValue deep = MiniJson::Deserialize(link.transport->TakeLast().value_or("null"));
  ASSERT_TRUE(deep.IsObject());
  EXPECT_EQ(deep.Find("error")->Find("code")->AsInt32(), -32700);
}

// A handler may return a task instead of a value. The answer then goes out from within
// TrySetResult, since no engine step runs between completing the task and reading the text.
FRAMEWORK_TEST(JsonRpcPeer, AHandlersTaskIsAnsweredWhenItCompletes) {
  PeerOnMemory link;
  engine::TaskCompletionSource<JsonValue> later;
  engine::TaskCompletionSource<void> done;
  link.peer->RegisterMethod("later", [&](const JsonRpcParameters&) { return JsonRpcResult(later.GetTask()); });
  // A task without a value still owes the caller an answer, which carries a null result.
  link.peer->RegisterMethod("done", [&](const JsonRpcParameters&) { return JsonRpcResult(done.GetTask()); });
  link.transport->Deliver(R"({"jsonrpc":"2.0","method":"later","id":1})");
  link.transport->Deliver(R"({"jsonrpc":"2.0","method":"done","id":2})");
  // Both handlers have run by now, but neither task is complete, so not even a placeholder may
  // have been sent.
  EXPECT_TRUE(link.transport->sent.empty());
  later.TrySetResult(JsonValue("ready"));
  EXPECT_EQ(link.transport->TakeLast(), R"({"jsonrpc":"2.0","result":"ready","id":1})");
  done.TrySetResult();
  EXPECT_EQ(link.transport->TakeLast(), R"({"jsonrpc":"2.0","result":null,"id":2})");
}

// The peer finds the waiting request by the id's value, not its spelling: 7.0 matches request 7,
// while the text "7" does not.
FRAMEWORK_TEST(JsonRpcPeer, RequestsAreNumberedAndMatchedByTheValueOfTheirId) {
  PeerOnMemory link;
  std::vector<engine::Task<JsonValue>> requests;
  // requests[i] carries id i + 1, so requests[6] is the one with id 7. A time-out of 0s means
  // none, so only an answer can end these requests.
  for (int i = 0; i < 7; ++i) requests.push_back(link.peer->SendRequest("ping", std::nullopt, 0s));
  // Params given as nullopt are left out of the text altogether, not written as null or {}.
  EXPECT_EQ(link.transport->sent.front(), R"({"jsonrpc":"2.0","method":"ping","id":1})");
  // The returned task is dropped, yet the request stays pending under id 8 and is counted at the
  // end.
  EXPECT_EQ(link.peer->SendRequest("with", JsonObject{{"a", 1}}, 0s).IsCompleted(), false);
  EXPECT_EQ(link.transport->sent.back(), R"({"jsonrpc":"2.0","method":"with","params":{"a":1},"id":8})");

  link.transport->Deliver(R"({"jsonrpc":"2.0","result":"string id","id":"7"})");
  EXPECT_FALSE(requests[6].IsCompleted());
  link.transport->Deliver(R"({"jsonrpc":"2.0","result":"float id","id":7.0})");
  ASSERT_TRUE(requests[6].IsSucceeded());
  EXPECT_EQ(requests[6].Result().AsString(), "float id");
  link.transport->Deliver(R"({"jsonrpc":"2.0","result":"again","id":7})");  // answered already: ignored

  // A code of 1 marks the row whose request must fail with an exception other than
  // JsonRpcException. For the row with code 0, text is the serialized result.
  struct Answer {
    const char* received;
    int32_t code;  // 0: succeeds
    const char* text;
  };
  // A null result counts as success. An empty error object gets the default code and message,
  // while an error that is no object is treated as a missing result. An error code that is not a
  // number fails the request with a text naming the bad value.
  const Answer answers[] = {
      {R"({"jsonrpc":"2.0","result":null,"id":1})", 0, "null"},
      {R"({"jsonrpc":"2.0","error":{"code":-5,"message":"no","data":1},"id":2})", -5, "no"},
      {R"({"jsonrpc":"2.0","error":{},"id":3})", -32000, "Server error"},
      {R"({"jsonrpc":"2.0","error":"text","id":4})", -32603, "Missing result"},
      {R"({"jsonrpc":"2.0","error":{"code":"x","message":"m"},"id":5})", 1, "JSON-RPC error code is not a 32-bit number: x"},
  };
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(answers[i].received);
    link.transport->Deliver(answers[i].received);
    // The rows answer ids 1 to 5 in order, so row i belongs to requests[i].
    const engine::Task<JsonValue>& request = requests[static_cast<std::size_t>(i)];
    ASSERT_TRUE(request.IsCompleted());
    if (answers[i].code == 0) {
      EXPECT_EQ(MiniJson::Serialize(request.Result()), answers[i].text);
      // Without this the code below would call Result on a succeeded request and report a failure.
      continue;
    }
    // Result rethrows the failure stored in the task, and the handler that catches it shows which
    // kind it was.
    try {
      (void)request.Result();
      ADD_FAILURE() << "the request succeeded";
    } catch (const JsonRpcException& e) {
      EXPECT_EQ(e.Code, answers[i].code);
      EXPECT_EQ(e.Message(), answers[i].text);
    } catch (const std::exception& e) {
      EXPECT_EQ(answers[i].code, 1);  // not a JSON-RPC error: a failure of its own
      EXPECT_STREQ(e.what(), answers[i].text);
    }
  }
  // Eight requests were sent; 1 to 5 and 7 have been answered.
  EXPECT_EQ(link.peer->PendingCount(), 2u);  // 6 and 8
}

// The ids follow the calls: "slow" is 1, the three without a time-out are 2 to 4, and "quick" is
// 5.
FRAMEWORK_TEST(JsonRpcPeer, TimeOutsRunOnTheFrameClockAndOnlyWhenPositiveAndFinite) {
  PeerOnMemory link;
  const engine::Task<JsonValue> timed = link.peer->SendRequest("slow", std::nullopt, 10s);
  // Zero, a negative duration and Infinite all mean that the request waits without limit.
  const engine::Task<JsonValue> none[] = {link.peer->SendRequest("a", std::nullopt, 0s),
                                          link.peer->SendRequest("b", std::nullopt, -1s),
                                          link.peer->SendRequest("c", std::nullopt, JsonRpcPeer::Infinite)};
  engine.Step(9.9f);
  EXPECT_FALSE(timed.IsCompleted());
  // The clock now stands at 9.9 + 0.2 = 10.1 seconds, just past the 10 second limit.
  engine.Step(0.2f);
  ASSERT_TRUE(timed.IsFaulted());
  EXPECT_THROW((void)timed.Result(), JsonRpcTimeoutException);
  link.transport->Deliver(R"({"jsonrpc":"2.0","result":1,"id":1})");  // too late: ignored
  // A thousand seconds of frame time would expose a zero or negative duration taken as already
  // elapsed.
  for (int i = 0; i < 10; ++i) engine.Step(100);
  for (const auto& request : none) EXPECT_FALSE(request.IsCompleted());
  // Answered in time: the time-out does not fire later.
  const engine::Task<JsonValue> quick = link.peer->SendRequest("quick", std::nullopt, 1s);
  link.transport->Deliver(R"({"jsonrpc":"2.0","result":"ok","id":5})");
  // Two seconds pass the 1 second limit, so a time-out left running after the answer would have
  // had its chance to fire.
  engine.Step(2);
  EXPECT_EQ(quick.Result().AsString(), "ok");
}

// Closure starts at the transport, and the peer follows: pending requests are canceled, not
// faulted, and the task from Done completes with true. No engine step is needed for either.
FRAMEWORK_TEST(JsonRpcPeer, ClosingCancelsWhatIsPendingAndTheTransportsClosureCloses) {
  PeerOnMemory link;
  const engine::Task<JsonValue> pending = link.peer->SendRequest("wait", std::nullopt, 0s);
  const engine::Task<bool> done = link.peer->Done();
  EXPECT_FALSE(done.IsCompleted());
  link.transport->CloseNow();
  EXPECT_TRUE(pending.IsCanceled());
  EXPECT_TRUE(done.Result());
  EXPECT_EQ(link.peer->PendingCount(), 0u);
  // An open peer would answer this unknown method with an error, which would make the sent list
  // two texts long.
  link.transport->Deliver(R"({"jsonrpc":"2.0","method":"x","id":1})");  // no longer listening
  EXPECT_TRUE(link.transport->sent.size() == 1);  // only the request
}

FRAMEWORK_TEST(JsonRpcPeer, ASendThatThrowsFailsTheRequestWithTheTransportsFailure) {
  PeerOnMemory link;
  link.transport->failSends = true;
  // SendRequest does not throw when the transport does. The caller gets a task that has already
  // failed and meets the transport's exception only on reading Result.
  const engine::Task<JsonValue> request = link.peer->SendRequest("m", std::nullopt, 10s);
  ASSERT_TRUE(request.IsFaulted());
  // The assertion above guarantees that Result throws, so the try block needs no check for
  // success. An exception of another type would escape and fail the test.
  try {
    (void)request.Result();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "socket is closed");
  }
  // The failed request must leave the pending table at once, without waiting for its 10 second
  // time-out.
  EXPECT_EQ(link.peer->PendingCount(), 0u);
}

FRAMEWORK_TEST(JsonRpcPeer, RefusesMissingArguments) {
  // Returns the text of the RpcArgumentError that the call throws, or "no failure" if it returns
  // normally. Any other exception passes through and fails the test.
  const auto message = [](auto call) {
    try {
      call();
    } catch (const RpcArgumentError& e) {
      return std::string(e.what());
    }
    return std::string("no failure");
  };
  PeerOnMemory link;
  EXPECT_EQ(message([] { (void)JsonRpcPeer::Create(nullptr, true); }), "Value cannot be null. (Parameter 'socket')");
  EXPECT_EQ(message([&] { link.peer->RegisterMethod("", [](const JsonRpcParameters&) { return JsonRpcResult(); }); }),
            "method name required (Parameter 'name')");
  EXPECT_EQ(message([&] { link.peer->RegisterMethod("m", nullptr); }), "Value cannot be null. (Parameter 'handler')");
  // Unlike a failing send, a missing method name is thrown straight from SendRequest: the returned
  // task is discarded here, so a failure stored in it would go unnoticed.
  EXPECT_EQ(message([&] { (void)link.peer->SendRequest("", std::nullopt, 0s); }), "method required (Parameter 'method')");
}

// Keys compare by kind and value. A number within a tiny distance of a whole one counts as whole,
// so 7.00000001 equals 7 while 7.5 becomes Other.
TEST(JsonRpcRequestIdKey, WholeNumbersMatchWhateverTheirFormAndTextsOnlyTexts) {
  const JsonRpcRequestIdKey seven = JsonRpcRequestIdKey::Numeric(7);
  EXPECT_EQ(JsonRpcRequestIdKey::From(JsonValue(7)), seven);
  EXPECT_EQ(JsonRpcRequestIdKey::From(JsonValue(int64_t{7})), seven);
  EXPECT_EQ(JsonRpcRequestIdKey::From(JsonValue(7.0)), seven);
  EXPECT_EQ(JsonRpcRequestIdKey::From(JsonValue(7.00000001)), seven);
  // Equal keys must hash alike, or a lookup in a hash table would miss a request whose id came
  // back as 7.0.
  EXPECT_EQ(JsonRpcRequestIdKey::From(JsonValue(7.0)).Hash(), seven.Hash());
  EXPECT_NE(JsonRpcRequestIdKey::From(JsonValue("7")), seven);
  EXPECT_EQ(JsonRpcRequestIdKey::From(JsonValue(7.5)).Kind(), JsonRpcRequestIdKind::Other);
  // An id that is neither number, text nor null is keyed by its type name and value, which keeps
  // true apart from the text "True".
  EXPECT_EQ(JsonRpcRequestIdKey::From(JsonValue(true)).TextValue(), "Boolean:True");
  EXPECT_EQ(JsonRpcRequestIdKey::From(JsonValue(1e19)).Kind(), JsonRpcRequestIdKind::Other);  // past 2^63
  EXPECT_EQ(JsonRpcRequestIdKey::From(JsonValue()).Kind(), JsonRpcRequestIdKind::None);
}

}  // namespace
}  // namespace devtools
