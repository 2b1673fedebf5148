// [AndroidNativeGate] the three call forms, the reply road and its error contexts, refused calls,
// and the limit on a reply that never comes.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/CurrentThread.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/native/AndroidNativeGate.h"
#include "framework/tests/core/native/NativeTestSupport.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/native/JavaStandardLibrary.h"

namespace mavo::varozu::platform::native {
namespace {

using ::platform::native::JavaClass;
using ::platform::native::JavaClassBuilder;
using ::platform::native::JavaState;
namespace jdk = ::platform::native::jdk;
using testing::FailureOf;
using testing::KitLog;
using testing::WaitFor;

// Drives an AndroidNativeGate with the test itself playing the plug-in. Synchronous calls go
// through Invoke and InvokeVoid, run on the gate's looper thread and are awaited with WaitFor.
// Callback-style calls go through InvokeAsync, which returns a request holding a CallId and a
// Callback; the call stays pending until a reply with the same id reaches ReplyRequest, a failure
// ends it, or its time limit passes. Pending opens such a call and Reply builds the Java object
// that answers it. Results and exceptions are then read from the request's task, and the gate's
// log lines and pending count show what happened to the id.
constexpr int32_t kDebug = 1, kError = 4;
// SetUp registers the class under this name and Reply looks it up by the same name, so Reply works
// only after SetUp has run.
constexpr const char* kResponseClass = "test.plugin.NativeResponse";

// The reply object a plug-in hands to its request handler.
struct Response : JavaState {
  int32_t callId = 0;
  bool success = false;
  // An unset message differs from an empty one: without a message, a failed call reports "Unknown
  // error occurred".
  std::optional<std::string> message;
  JavaValue result;
  std::optional<std::string> errorCode;
  JavaValue errorDetails;
};

// Arguments left out stay null or unset, so a test names just the parts of the reply it cares
// about. A new state object is made for each reply, and no two replies share fields.
JavaObject Reply(int32_t callId, bool success, JavaValue result = {}, std::optional<std::string> message = {},
                 std::optional<std::string> errorCode = {}, JavaValue errorDetails = {}) {
  auto state = std::make_shared<Response>();
  state->callId = callId;
  state->success = success;
  state->result = std::move(result);
  state->message = std::move(message);
  state->errorCode = std::move(errorCode);
  state->errorDetails = std::move(errorDetails);
  return JavaClass::Find(kResponseClass).Wrap(state);
}

class AndroidNativeGateTest : public testing::NativeCallTest {
 protected:
  void SetUp() override {
    NativeCallTest::SetUp();
    // The field names are the ones a reply object is read by, so they have to match the names the
    // gate asks for.
    JavaClassBuilder<Response>(kResponseClass)
        .Field("callId", &Response::callId)
        .Field("success", &Response::success)
        .Field("message", &Response::message)
        .Field("result", &Response::result)
        .Field("errorCode", &Response::errorCode)
        .Field("errorDetails", &Response::errorDetails)
        .Register();
  }

  // A callback-style call whose invoker does nothing: the plug-in "answers later".
  std::shared_ptr<NativeInvokeRequest> Pending() {
    // With false the invoker runs on the caller's thread before InvokeAsync returns, so the id is
    // already pending when the caller gets the request and no wait is needed.
    return gate->InvokeAsync([](int32_t) {}, false);
  }

  KitLog log;
  // Declared after log and therefore destroyed before it, so lines written while the gate shuts
  // down still find the log in place.
  std::unique_ptr<AndroidNativeGate> gate = std::make_unique<AndroidNativeGate>();
};

TEST_F(AndroidNativeGateTest, SynchronousFormsRunOnTheGatesLooperAndAnswerTypedResults) {
  // The looper writes this string and the flag ran through references, so they are read only after
  // the waits below.
  std::string thread;
  auto flag = gate->Invoke<bool>([&] {
    thread = engine::CurrentThread::Name();
    return true;
  });
  auto handle = gate->Invoke<int64_t>([] { return int64_t{42}; });
  // The caller's type argument decides how a returned JavaValue is read: as optional text,
  // "Loaded" becomes a string and null becomes an empty optional.
  auto state = gate->Invoke<std::optional<std::string>>([] { return JavaValue("Loaded"); });
  auto none = gate->Invoke<std::optional<std::string>>([] { return JavaValue(); });
  bool ran = false;
  auto done = gate->InvokeVoid([&] { ran = true; });
  ASSERT_TRUE(WaitFor(done));
  ASSERT_TRUE(WaitFor(flag) && WaitFor(handle) && WaitFor(state) && WaitFor(none));
  EXPECT_TRUE(flag.Result());
  EXPECT_EQ(handle.Result(), 42);
  EXPECT_EQ(state.Result(), "Loaded");
  EXPECT_EQ(none.Result(), std::nullopt) << "null for a reference type is a null";
  EXPECT_TRUE(ran);
  EXPECT_EQ(thread, "AndroidNativeGate");
}

TEST_F(AndroidNativeGateTest, AFailingOrWronglyTypedSynchronousCallFailsWith1002AndTheLooperGoesOn) {
  auto throwing = gate->InvokeVoid([] { throw std::runtime_error("java.lang.IllegalStateException: not ready"); });
  // A null is an error for a plain bool, unlike for the optional text in the test above, because
  // bool has no way to express it.
  auto nullForBool = gate->Invoke<bool>([] { return JavaValue(); });
  // The text "7" is not parsed into a number; a value of the wrong type fails the call.
  auto textForLong = gate->Invoke<int64_t>([] { return JavaValue("7"); });
  // Queued behind the three failing calls, so its result shows that none of them ended the looper.
  auto next = gate->Invoke<bool>([] { return true; });
  ASSERT_TRUE(WaitFor(throwing) && WaitFor(nullForBool) && WaitFor(textForLong) && WaitFor(next));
  for (auto failure : {FailureOf<NativeGateException>(throwing), FailureOf<NativeGateException>(nullForBool),
                       FailureOf<NativeGateException>(textForLong)}) {
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->ErrorCode(), NativeGateErrorCode::NativeMethodInvocationFailed);
    EXPECT_TRUE(failure->InnerException()) << "the cause is kept";
  }
  EXPECT_NE(std::string(FailureOf<NativeGateException>(throwing)->what()).find("\nInnerException: "),
            std::string::npos);
  EXPECT_TRUE(next.Result()) << "the looper keeps running";
}

TEST_F(AndroidNativeGateTest, ARefusedCallFailsWith1005) {
  // A disposed transport takes no more work, which is how the test brings about a refusal.
  gate->Transport().Dispose();
  auto call = gate->Invoke<bool>([] { return true; });
  ASSERT_TRUE(call.IsCompleted()) << "failed on the caller's thread";
  auto failure = FailureOf<NativeGateException>(call);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->ErrorCode(), NativeGateErrorCode::ThreadException);

  // The flag is true so that the call needs the transport; run on the caller's thread, it would
  // not depend on the looper.
  auto request = gate->InvokeAsync([](int32_t) {}, true);
  auto asyncFailure = FailureOf<NativeGateException>(request->Callback->Task());
  ASSERT_TRUE(asyncFailure);
  EXPECT_EQ(asyncFailure->ErrorCode(), NativeGateErrorCode::ThreadException);
  EXPECT_EQ(*asyncFailure->Context().Find("callId"), std::to_string(request->CallId));
  // The refused call must not leave its id behind, since no reply would come to remove it.
  EXPECT_EQ(gate->Context().PendingCount(), 0u);
}

TEST_F(AndroidNativeGateTest, CallbackCallsGetConsecutiveIdsAndAReplyCompletesOnlyItsOwn) {
  auto first = Pending();
  auto second = Pending();
  EXPECT_EQ(second->CallId, first->CallId + 1);
  EXPECT_EQ(gate->Context().PendingCount(), 2u);

  // Only two calls are pending and their ids are consecutive, so an id 1000 higher belongs to
  // neither.
  const int32_t unknown = second->CallId + 1000;
  gate->ReplyRequest(Reply(unknown, true, jdk::Box(int32_t{1})));
  EXPECT_TRUE(log.Has(kError, "AndroidNativeGate",
                      "ReplyRequest: Request not found for callId " + std::to_string(unknown) + "."));
  EXPECT_EQ(gate->Context().PendingCount(), 2u) << "an unknown id changes nothing";
  EXPECT_FALSE(first->Callback->IsCompleted());

  // The later call is answered first, which shows that replies are matched by id and not by the
  // order of the calls.
  gate->ReplyRequest(Reply(second->CallId, true, jdk::Box(true), std::string("ok")));
  ASSERT_TRUE(second->Callback->IsCompleted());
  EXPECT_EQ(second->Callback->Task().Result(), NativeValue(true));
  EXPECT_TRUE(log.Has(kDebug, "AndroidNativeGate",
                      "ReplyRequest: Success with message: ok for callId " + std::to_string(second->CallId) + "."));

  // This duplicate reports failure where the first reply reported success, so a changed outcome
  // would be visible.
  gate->ReplyRequest(Reply(second->CallId, false, {}, std::string("late")));
  EXPECT_EQ(second->Callback->Task().Result(), NativeValue(true)) << "a second reply is ignored";
  EXPECT_EQ(log.Count("ReplyRequest: Request not found for callId " + std::to_string(second->CallId) + "."), 1);

  gate->ReplyRequest(Reply(first->CallId, true));
  EXPECT_TRUE(first->Callback->Task().Result().IsNull()) << "a success with a null result gives null";
  EXPECT_TRUE(log.Has(kDebug, "AndroidNativeGate", "ReplyRequest: Success for callId " + std::to_string(first->CallId) + "."));
  EXPECT_EQ(gate->Context().PendingCount(), 0u);
}

TEST_F(AndroidNativeGateTest, AFailureReplyBecomes1004WithItsCodeAndDetailsInTheContext) {
  // One failure reply and the exception expected from it. The context pairs are compared in order,
  // so their sequence matters as well as their content.
  struct Case {
    const char* what;
    std::optional<std::string> message, code;
    std::function<JavaValue()> details;
    std::string text;
    std::vector<std::pair<std::string, std::string>> context;  // after callId
  };
  // The second row's details hold code=7 and a null note: the number becomes the text "7" and the
  // null entry is dropped. In the third row the details are text, so nothing is added to the
  // context. In the last row errorCode starts as "E" and the details replace it with "inner",
  // leaving one errorCode entry, not two.
  const Case cases[] = {
      {"nothing given", {}, {}, [] { return JavaValue(); }, "Unknown error occurred", {{"errorCode", "UNKNOWN_ERROR"}}},
      {"details with a null entry", std::string("no fill"), std::string("NO_FILL"),
       [] { return JavaValue(jdk::NewHashMap({{"code", jdk::Box(int32_t{7})}, {"note", JavaValue()}})); }, "no fill",
       {{"errorCode", "NO_FILL"}, {"code", "7"}}},
      {"details that are no map", std::string("bad"), std::string("E"), [] { return JavaValue("text"); }, "bad",
       {{"errorCode", "E"}}},
      {"details overwrite the code", {}, std::string("E"),
       [] { return JavaValue(jdk::NewHashMap({{"errorCode", "inner"}})); }, "Unknown error occurred",
       {{"errorCode", "inner"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto request = Pending();
    const std::string id = std::to_string(request->CallId);
    gate->ReplyRequest(Reply(request->CallId, false, {}, c.message, c.code, c.details()));
    auto failure = FailureOf<NativeReplyRequestException>(request->Callback->Task());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->ErrorCode(), NativeGateErrorCode::NativeReplyRequsetFailed);
    EXPECT_EQ(failure->CallId(), request->CallId);
    EXPECT_EQ(failure->BaseMessage(), c.text);
    // Copied into a vector so that order is compared too. The second row expects callId,
    // errorCode, code, an order that sorting by key would not give.
    std::vector<std::pair<std::string, std::string>> context(failure->Context().begin(), failure->Context().end());
    std::vector<std::pair<std::string, std::string>> expected{{"callId", id}};
    expected.insert(expected.end(), c.context.begin(), c.context.end());
    EXPECT_EQ(context, expected);
    EXPECT_FALSE(log.Starting("ReplyRequest: Error for callId " + id + ": ").empty());
  }
  auto request = Pending();
  gate->ReplyRequest(Reply(request->CallId, false));
  const std::string id = std::to_string(request->CallId);
  // Fixes the whole layout of the text: the code's name in brackets, the general message, the
  // reply's own message, then a context line with its pairs separated by commas.
  EXPECT_EQ(std::string(FailureOf<NativeGateException>(request->Callback->Task())->what()),
            "[NativeReplyRequsetFailed] 原生请求响应处理失败: Unknown error occurred\nContext: callId=" + id +
                ", errorCode=UNKNOWN_ERROR");
  EXPECT_TRUE(log.Has(kError, "NativeGateException",
                      "[NativeReplyRequsetFailed] 原生请求响应处理失败: Unknown error occurred\nContext: callId=" + id +
                          ", errorCode=UNKNOWN_ERROR"))
      << "every failed callback is logged once with its full message";
  // The log covers the whole test, so this line comes from the earlier row whose details were the
  // plain string "text".
  EXPECT_FALSE(log.Starting("ReplyRequest: errorDetails of callId ").empty()) << "the warning for details that are no map";
}

TEST_F(AndroidNativeGateTest, AnInvokerThatThrowsFailsTheCallWith1002AndTheIdIsForgotten) {
  for (bool background : {false, true}) {
    SCOPED_TRACE(background);
    // The exception does not escape from InvokeAsync, even when the invoker runs on the caller's
    // thread. The request is returned either way and carries the failure in its task.
    auto request = gate->InvokeAsync([](int32_t) { throw std::runtime_error("no such method"); }, background);
    ASSERT_TRUE(WaitFor(request->Callback->Task()));
    auto failure = FailureOf<NativeGateException>(request->Callback->Task());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->ErrorCode(), NativeGateErrorCode::NativeMethodInvocationFailed);
    EXPECT_EQ(failure->BaseMessage(), "Async invocation failed");
    EXPECT_EQ(*failure->Context().Find("callId"), std::to_string(request->CallId));
    // A reply to the failed call finds no pending entry, which shows that the id was removed. The
    // count is taken per id, so the two rounds do not disturb each other.
    gate->ReplyRequest(Reply(request->CallId, true));
    EXPECT_EQ(log.Count("ReplyRequest: Request not found for callId " + std::to_string(request->CallId) + "."), 1);
  }
}

TEST_F(AndroidNativeGateTest, TheInvokerGetsTheRegisteredIdOnTheCallersThreadOrTheLooper) {
  std::thread::id ranOn;
  int32_t passed = 0;
  std::size_t pendingDuringCall = 0;
  // The invoker records its thread, the id it was given and the pending count while it runs. The
  // count of 1 means that the call was registered before the invoker started, so even an immediate
  // reply can be matched.
  auto here = gate->InvokeAsync(
      [&](int32_t callId) {
        ranOn = std::this_thread::get_id();
        passed = callId;
        pendingDuringCall = gate->Context().PendingCount();
      },
      false);
  EXPECT_EQ(ranOn, std::this_thread::get_id()) << "before InvokeAsync returns";
  EXPECT_EQ(passed, here->CallId);
  EXPECT_EQ(pendingDuringCall, 1u) << "registered before anything is sent";

  // A reply that arrives while the plug-in method still runs is matched.
  std::string thread;
  auto looper = gate->InvokeAsync(
      [&](int32_t callId) {
        thread = engine::CurrentThread::Name();
        // The reply is sent from inside the invoker, using its callId parameter because the
        // variable looper may not be assigned yet.
        gate->ReplyRequest(Reply(callId, true, JavaValue("fast")));
      },
      true);
  // The thread name is stored before the reply completes the task, so once this wait succeeds the
  // name can be read.
  ASSERT_TRUE(WaitFor(looper->Callback->Task()));
  EXPECT_EQ(thread, "AndroidNativeGate");
  EXPECT_EQ(looper->Callback->Task().Result(), NativeValue("fast"));
}

TEST_F(AndroidNativeGateTest, AResultThatCannotBeConvertedFailsTheCallWith1004) {
  // No constructor is registered; the test makes its object by wrapping a state directly. Its
  // toString throws, and the converter falls back on toString for objects of no known kind.
  JavaClassBuilder<JavaState>("test.plugin.Broken")
      .Method("toString", [](JavaState&) -> std::string { throw std::runtime_error("dead handle"); })
      .Register();
  auto request = Pending();
  gate->ReplyRequest(Reply(request->CallId, true, JavaClass::Find("test.plugin.Broken").Wrap(std::make_shared<JavaState>())));
  auto failure = FailureOf<NativeReplyRequestException>(request->Callback->Task());
  ASSERT_TRUE(failure);
  EXPECT_TRUE(failure->BaseMessage().starts_with("Unexpected error during result processing: ")) << failure->BaseMessage();
  // The conversion error does not reach the caller under its own type. It is wrapped in a reply
  // exception, and its type name is kept in the context.
  EXPECT_EQ(*failure->Context().Find("exceptionType"), "mavo::varozu::platform::native::NativeObjectConversionException");
}

TEST_F(AndroidNativeGateTest, RepliesThatAreNoObjectsAreLoggedAndIgnored) {
  auto request = Pending();
  gate->ReplyRequest(JavaValue());
  // The text looks like a field of a reply but is not searched for an id; a string is rejected as
  // a whole and the pending call stays open.
  gate->ReplyRequest(JavaValue("callId=1"));
  EXPECT_TRUE(log.Has(kError, "AndroidNativeGate", "ReplyRequest: Result is null."));
  EXPECT_FALSE(log.Starting("ReplyRequest: the reply is not a Java object").empty());
  EXPECT_FALSE(request->Callback->IsCompleted());
}

TEST_F(AndroidNativeGateTest, ACallbackCallWithoutAReplyFailsWith1004OnceItsLimitHasPassed) {
  engine::Engine engine;
  // The limit is set through the class after the fixture has built its gate, and the calls made
  // from here on follow it.
  AndroidNativeGate::Apply({std::chrono::milliseconds(2000)});
  auto silent = Pending();
  auto answered = Pending();
  // Engine frames move the time on, so no real waiting is involved. Ten frames of 0.1 s bring it
  // to 1.0 s, where one call is answered, and nine more to 1.9 s, just below the limit of 2000 ms.
  engine.RunFrames(10, 0.1f);
  gate->ReplyRequest(Reply(answered->CallId, true, JavaValue("in time")));
  engine.RunFrames(9, 0.1f);
  EXPECT_FALSE(silent->Callback->IsCompleted()) << "1.9 s: still waiting";
  // Two further frames reach 2.1 s, which goes past the limit and does not depend on landing
  // exactly on 2.0 s.
  engine.RunFrames(2, 0.1f);
  auto failure = FailureOf<NativeReplyRequestException>(silent->Callback->Task());
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->ErrorCode(), NativeGateErrorCode::NativeReplyRequsetFailed);
  EXPECT_EQ(*failure->Context().Find("timeoutMs"), "2000");
  EXPECT_EQ(answered->Callback->Task().Result(), NativeValue("in time"));
  // Neither the answered call nor the expired one may remain registered.
  EXPECT_EQ(gate->Context().PendingCount(), 0u);

  gate->ReplyRequest(Reply(silent->CallId, true));
  EXPECT_EQ(log.Count("ReplyRequest: Request not found for callId " + std::to_string(silent->CallId) + "."), 1)
      << "a late reply finds nothing";

  // Zero switches the limit off and does not make calls expire at once: the next call is still
  // open after 100 frames of 1 s.
  AndroidNativeGate::Apply({std::chrono::milliseconds(0)});
  auto forever = Pending();
  engine.RunFrames(100, 1.0f);
  EXPECT_FALSE(forever->Callback->IsCompleted()) << "no limit";
}

}  // namespace
}  // namespace mavo::varozu::platform::native
