// [AndroidSqliteApi] the SQLite bridge's calls to the plug-in: typed answers, the value
// conversions both ways, the "NativeInvoker" transport and its restart, failures of either side,
// and the limit on an answer that never comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/CurrentThread.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/testing/TempDir.h"
#include "framework/core/log/Log.h"
#include "framework/core/storage/AndroidSqliteApi.h"
#include "framework/tests/core/native/NativeTestSupport.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/native/JavaStandardLibrary.h"

namespace mavo::sdk::framework::storage {
namespace {

using ::platform::native::JavaClass;
using ::platform::native::JavaClassBuilder;
using ::platform::native::JavaObject;
using ::platform::native::JavaState;
using ::platform::native::JavaValue;
namespace jdk = ::platform::native::jdk;
using mavo::varozu::platform::native::testing::NativeCallTest;
using mavo::varozu::platform::native::testing::WaitFor;

// A plug-in whose answers the test writes: it hands every call to `script` on the calling thread.
struct ScriptedPlugin : JavaState {
  using Script = std::function<void(const std::string& method, const JavaValue& arguments, const JavaObject& result)>;
  // One script shared by every plug-in object. The plug-in is constructed through its Java class,
  // which leaves a test no object to hand the script to, so it is looked up here on each call.
  static Script& Current() {
    static Script script;
    return script;
  }
};

// Defines the Java class whose "invoke" passes the method name, the raw arguments and the result
// object on to the script. The script answers by calling "success", "error" or "notImplemented" on
// that result, or leaves the call open by calling none of them.
void RegisterScriptedPlugin() {
  JavaClassBuilder<ScriptedPlugin>("mavo.core.sqlite.SqlitePlugin")
      .Constructor([](const JavaObject&) { return std::make_shared<ScriptedPlugin>(); })
      .Method("invoke",
              [](ScriptedPlugin&, const JavaObject& call, const JavaObject& result) {
                // An exception thrown by the script leaves through this call and reaches the api
                // as a java.lang.RuntimeException with the same message.
                ScriptedPlugin::Current()(call.Get<std::string>("method"), call.GetField("arguments"), result);
              })
      .Register();
}

// Gives an empty text for a task that has not failed, whether it succeeded or is still open, so
// comparing with an expected message also catches a failure that did not happen.
template <class T>
std::string FailureText(const engine::Task<T>& task) {
  if (!task.IsFaulted()) return "";
  try {
    std::rethrow_exception(task.Exception());
  } catch (const std::exception& e) {
    return e.what();
  }
}

// Compares the whole message under the "MavoSqlite" tag; the default level of -1 accepts a record
// of any level.
bool Logged(std::string_view text, int32_t level = -1) {
  const auto records = Log::DumpRecords();
  return std::any_of(records.begin(), records.end(), [&](const auto& record) {
    return record.Tag() == "MavoSqlite" && record.Message() == text && (level < 0 || record.Level() == level);
  });
}

// For messages whose end varies or is not worth fixing, such as the text of an exception.
bool LoggedStarting(std::string_view prefix) {
  const auto records = Log::DumpRecords();
  return std::any_of(records.begin(), records.end(),
                     [&](const auto& record) { return record.Tag() == "MavoSqlite" && record.Message().starts_with(prefix); });
}

class AndroidSqliteApiTest : public NativeCallTest {
 protected:
  void TearDown() override {
    // The api goes before the script is emptied: calling an empty std::function throws, so no api
    // should outlive its script. The fixture below is taken down last.
    api.reset();
    ScriptedPlugin::Current() = nullptr;
    NativeCallTest::TearDown();
  }
  // Makes the api over the scripted plug-in.
  void Scripted(ScriptedPlugin::Script script) {
    // The script and the plug-in class are both in place before the api is made, so even its first
    // call finds them.
    ScriptedPlugin::Current() = std::move(script);
    RegisterScriptedPlugin();
    api = std::make_unique<AndroidSqliteApi>();
  }
  // Waits for the task and hands it back completed, whether it succeeded or failed, so the caller
  // picks Result or FailureText. A call meant to stay open has to use InvokeMethod directly, or
  // the wait here would fail the test.
  template <class T>
  engine::Task<T> Call(const std::string& method, NativeValue arguments = {}) {
    engine::Task<T> task = api->InvokeMethod<T>(method, std::move(arguments));
    EXPECT_TRUE(WaitFor(task)) << method;
    return task;
  }

  std::unique_ptr<AndroidSqliteApi> api;
};

TEST_F(AndroidSqliteApiTest, ThroughThePluginEachStatementAnswersTheTypeTheBridgeExpects) {
  engine::TempDir dir("sqlite-api-test");
  engine::LogCapture console;
  // Made without a script, so the statements below run as real SQL on a file in the test's folder.
  api = std::make_unique<AndroidSqliteApi>();
  // A text that is easy to find again: it is bound as an argument, and all log output is searched
  // for it at the end.
  const std::string secret = "s3cret-argument-value";

  NativeValue opened = Call<NativeValue>("openDatabase", NativeMap{{"path", (dir / "app.db").string()}, {"singleInstance", true}}).Result();
  // Stops the test if the id is absent or of another type, because the next line dereferences it.
  ASSERT_TRUE(opened.Find("id") && opened.Find("id")->Is<int32_t>()) << opened.ToText();
  const int32_t id = *opened.Find("id")->If<int32_t>();

  EXPECT_TRUE(Call<NativeValue>("execute", NativeMap{{"sql", "CREATE TABLE t (k TEXT, v INTEGER)"}, {"id", id}}).Result().IsNull());
  // With inTransactionChange set, BEGIN answers with a transaction id, where the plain CREATE
  // above answers null. The statements inside the transaction pass that id along, up to the COMMIT
  // that ends it.
  NativeValue begun = Call<NativeValue>("execute", NativeMap{{"sql", "BEGIN IMMEDIATE"}, {"id", id}, {"inTransactionChange", true}}).Result();
  ASSERT_TRUE(begun.Find("transactionId") && begun.Find("transactionId")->Is<int32_t>()) << begun.ToText();
  const int32_t transaction = *begun.Find("transactionId")->If<int32_t>();
  // An insert answers with the row id as a 64-bit number, 1 for the first row of a new table,
  // while the update below answers with a 32-bit count of changed rows.
  EXPECT_EQ(Call<int64_t>("insert", NativeMap{{"sql", "INSERT INTO t VALUES (?, ?)"},
                                              {"arguments", NativeList{secret, int64_t{5}}},
                                              {"id", id},
                                              {"transactionId", transaction}})
                .Result(),
            1);
  Call<NativeValue>("execute", NativeMap{{"sql", "COMMIT"}, {"id", id}, {"transactionId", transaction}, {"inTransactionChange", false}});
  EXPECT_EQ(Call<int32_t>("update", NativeMap{{"sql", "UPDATE t SET v = v + ?"}, {"arguments", NativeList{int32_t{1}}}, {"id", id}}).Result(), 1);
  const NativeValue rows = Call<NativeValue>("query", NativeMap{{"sql", "SELECT k, v FROM t"}, {"id", id}}).Result();
  EXPECT_EQ(*rows.Find("columns"), NativeValue(NativeList{"k", "v"}));
  // The stored 5 plus 1 reads back as a 64-bit 6, although the added value was bound as a 32-bit
  // integer. Rows are plain lists whose order follows "columns".
  EXPECT_EQ(*rows.Find("rows"), NativeValue(NativeList{NativeValue(NativeList{secret, int64_t{6}})}));
  EXPECT_EQ(Call<std::optional<int64_t>>("insert", NativeMap{{"sql", "INSERT INTO t SELECT * FROM t WHERE 0"}, {"id", id}}).Result(),
            std::nullopt)
      << "no row: no id";

  EXPECT_TRUE(Logged("invoke call: insert", 2));
  EXPECT_TRUE(Logged("[insert] Invoke Completed!", 2));
  EXPECT_TRUE(Logged("Database thread task received.", 1));
  // Both the kept log records and the captured console are searched, since a value could leak into
  // either one.
  for (const auto& record : Log::DumpRecords()) EXPECT_EQ(record.Message().find(secret), std::string::npos) << record.Message();
  EXPECT_FALSE(console.Contains(secret)) << "argument values never reach a log line";
}

TEST_F(AndroidSqliteApiTest, AnAnswerMustHaveExactlyTheTypeTheCallExpects) {
  // The method name picks the kind of answer. jdk::Box keeps the width of its argument, so "long"
  // and "int" both answer 5 but as different Java classes.
  Scripted([](const std::string& method, const JavaValue&, const JavaObject& result) {
    if (method == "long") result.Call("success", jdk::Box(int64_t{5}));
    if (method == "int") result.Call("success", jdk::Box(int32_t{5}));
    if (method == "bool") result.Call("success", jdk::Box(true));
    if (method == "none") result.Call("success", JavaValue());
    if (method == "text") result.Call("success", "five");
    if (method == "error") result.Call("error", "sqlite_error", std::string("no such table: t"), jdk::NewHashMap({{"sql", "SELECT"}}));
    if (method == "missing") result.Call("notImplemented");
  });
  EXPECT_EQ(Call<int64_t>("long").Result(), 5);
  EXPECT_EQ(Call<int32_t>("int").Result(), 5);
  EXPECT_TRUE(Call<bool>("bool").Result());
  EXPECT_FALSE(Call<bool>("none").Result()) << "no answer for a flag is false";
  // A null answer turns into 0 here, so a caller that must tell "no answer" from zero asks for an
  // optional or a NativeValue, as in the next two checks.
  EXPECT_EQ(Call<int64_t>("none").Result(), 0);
  EXPECT_TRUE(Call<NativeValue>("none").Result().IsNull());
  EXPECT_EQ(Call<std::optional<int32_t>>("none").Result(), std::nullopt);
  EXPECT_EQ(Call<NativeValue>("int").Result(), NativeValue(int32_t{5}));

  // The value 5 would fit, yet nothing is widened or narrowed. The failure text names the value
  // and the expected type, and the log line also names the type that came.
  EXPECT_EQ(FailureText(Call<int64_t>("int")), "Format error: 5 ExpectType: Int64") << "an Integer is no 64-bit answer";
  EXPECT_TRUE(Logged("SqliteResultCallback OnResult: Type mismatch. ResultType:Int32 ExpectType: Int64", 3));
  EXPECT_EQ(FailureText(Call<int32_t>("long")), "Format error: 5 ExpectType: Int32");
  EXPECT_EQ(FailureText(Call<bool>("text")), "Format error: five ExpectType: Boolean");

  auto error = Call<NativeValue>("error");
  EXPECT_EQ(FailureText(error), "sqlite_error: no such table: t");
  // Rethrown to get at the code and details, which the message alone does not carry apart. An
  // exception of any other type passes the handler and fails the test.
  try {
    std::rethrow_exception(error.Exception());
  } catch (const SqlitePlatformException& e) {
    EXPECT_EQ(e.Code(), "sqlite_error");
    EXPECT_EQ(e.Details(), NativeValue(NativeMap{{"sql", "SELECT"}}));
  }
  EXPECT_TRUE(Logged("[error] onError sqlite_error no such table: t", 2));
  auto missing = Call<NativeValue>("missing");
  EXPECT_THROW(missing.Result(), SqliteNotImplementedException);
  EXPECT_TRUE(Logged("OnNotImplemented", 3));
}

TEST_F(AndroidSqliteApiTest, ArgumentsReachThePluginAsJavaValuesWithoutTheirNullEntries) {
  std::mutex mutex;
  JavaValue seen;
  std::string thread;
  Scripted([&](const std::string&, const JavaValue& arguments, const JavaObject& result) {
    {
      std::lock_guard lock(mutex);
      seen = arguments;
      thread = engine::CurrentThread::Name();
    }
    // The answer comes last because it completes the call the test is waiting for; what the test
    // reads afterwards must be recorded by then.
    result.Call("success", JavaValue());
  });
  // One entry for each supported kind, with 1.5f and 2.5 to keep single and double apart, and a
  // list holding a null and a nested map.
  Call<NativeValue>("execute", NativeMap{{"sql", "S"},
                                         {"gone", NativeValue()},
                                         {"int", int32_t{1}},
                                         {"long", int64_t{2}},
                                         {"flag", true},
                                         {"single", 1.5f},
                                         {"double", 2.5},
                                         {"list", NativeList{int32_t{1}, NativeValue(), NativeMap{{"k", "v"}}}}});
  EXPECT_EQ(thread, "NativeInvoker");
  const JavaObject map = seen.As<JavaObject>();
  EXPECT_EQ(map.ClassName(), "java.util.HashMap");
  EXPECT_FALSE(map.Call<bool>("containsKey", "gone")) << "a null-valued argument is absent on the plug-in side";
  const struct {
    const char* key;
    const char* className;
  } expected[] = {{"sql", "java.lang.String"},   {"int", "java.lang.Integer"},  {"long", "java.lang.Long"},
                  {"flag", "java.lang.Boolean"}, {"single", "java.lang.Float"}, {"double", "java.lang.Double"},
                  {"list", "java.util.ArrayList"}};
  for (const auto& c : expected) EXPECT_EQ(jdk::ClassNameOf(map.Call<JavaValue>("get", c.key)), c.className) << c.key;
  // Only the entry in the argument map is left out. Inside a list the null stays, as dropping it
  // would move the later elements to other positions.
  EXPECT_EQ(jdk::ToString(map.Call<JavaValue>("get", "list")), "[1, null, {k=v}]");

  Call<NativeValue>("execute", NativeList{"a", int32_t{1}});
  EXPECT_EQ(seen.As<JavaObject>().ClassName(), "java.util.ArrayList") << "list arguments become an ArrayList";
}

TEST_F(AndroidSqliteApiTest, AnswersBecomePlainValuesByTheirJavaClass) {
  // A class the converter does not know, with a text of its own, for the last case.
  JavaClassBuilder<>("test.Odd").Constructor([] { return std::make_shared<JavaState>(); })
      .Method("toString", [](JavaState&) { return std::string("odd"); })
      .Register();
  const struct {
    const char* what;
    // A function instead of a value, so each Java object is made only when its case is converted.
    std::function<JavaValue()> make;
    NativeValue expected;
  } cases[] = {
      {"null", [] { return JavaValue(); }, NativeValue()},
      {"Integer", [] { return JavaValue(jdk::Box(int32_t{3})); }, NativeValue(int32_t{3})},
      {"Long", [] { return JavaValue(jdk::Box(int64_t{3})); }, NativeValue(int64_t{3})},
      {"Float", [] { return JavaValue(jdk::Box(0.5f)); }, NativeValue(0.5f)},
      {"Double", [] { return JavaValue(jdk::Box(0.25)); }, NativeValue(0.25)},
      {"Boolean", [] { return JavaValue(jdk::Box(false)); }, NativeValue(false)},
      {"String", [] { return JavaValue("t"); }, NativeValue("t")},
      {"Short by its text", [] { return JavaValue(jdk::BoxShort(7)); }, NativeValue("7")},
      {"HashMap with keys as text", [] { return JavaValue(jdk::NewHashMap({{jdk::Box(int32_t{1}), "a"}, {"n", JavaValue()}})); },
       NativeValue(NativeMap{{"1", "a"}, {"n", NativeValue()}})},
      {"ArrayList keeps its nulls", [] { return JavaValue(jdk::NewArrayList({JavaValue(), jdk::Box(int64_t{1})})); },
       NativeValue(NativeList{NativeValue(), int64_t{1}})},
      {"Arrays$ArrayList", [] { return JavaValue(jdk::NewArraysList({JavaValue("x")})); }, NativeValue(NativeList{"x"})},
      {"another list class by its text", [] { return JavaValue(jdk::NewListBuilder({JavaValue("x")})); }, NativeValue("[x]")},
      {"another object by its text", [] { return JavaValue(JavaObject::New("test.Odd")); }, NativeValue("odd")},
  };
  // Numbers, booleans, strings and the known map and list classes become plain values, and other
  // objects become their toString text: a Short 7 gives "7" and an unknown list class gives "[x]",
  // not a list. Map keys turn into text as well, so Integer 1 becomes "1".
  for (const auto& c : cases) EXPECT_EQ(AndroidSqliteApi::ConvertFromJava(c.make()), c.expected) << c.what;
}

TEST_F(AndroidSqliteApiTest, ADeadNativeInvokerThreadIsRestartedAndServesTheCall) {
  std::string thread;
  Scripted([&](const std::string&, const JavaValue&, const JavaObject& result) {
    thread = engine::CurrentThread::Name();
    result.Call("success", jdk::Box(true));
  });
  EXPECT_TRUE(Call<bool>("ping").Result());
  // Stopping the transport plays the part of a thread that died; the api itself stays usable.
  api->Transport().Stop();
  EXPECT_FALSE(api->Transport().IsRunning());
  EXPECT_TRUE(Logged("AndroidSqliteTransport cancelled", 1));

  // Cleared so that the name checked below can only come from the second call.
  thread.clear();
  EXPECT_TRUE(Call<bool>("ping").Result());
  EXPECT_EQ(thread, "NativeInvoker");
  EXPECT_TRUE(api->Transport().IsRunning());
  EXPECT_TRUE(Logged("AndroidSqliteTransport not running, attempting to restart...", 1));
  EXPECT_TRUE(LoggedStarting("AndroidSqliteTransport Thread STARTED. ["));
}

TEST_F(AndroidSqliteApiTest, AFailureOnEitherSideStillCompletesTheCallAndTheTransportGoesOn) {
  // Unknown classes are converted through toString, so this one fails while the api reads the
  // answer, after the plug-in has already reported success.
  JavaClassBuilder<>("test.Unreadable")
      .Constructor([] { return std::make_shared<JavaState>(); })
      .Method("toString", [](JavaState&) -> std::string { throw std::runtime_error("dead object"); })
      .Register();
  JavaObject held;  // touched on the transport thread only
  Scripted([&held](const std::string& method, const JavaValue&, const JavaObject& result) {
    if (method == "unreadable") result.Call("success", JavaObject::New("test.Unreadable"));
    if (method == "throws") throw std::runtime_error("plugin crashed");
    if (method == "ok") result.Call("success", jdk::Box(int32_t{1}));
    // Keeps the result without answering, which leaves the call open until "release" answers it
    // from within a later call.
    if (method == "held") held = result;
    if (method == "release") {
      held.Call("success", jdk::Box(int32_t{1}));
      // Let go here so that the reference is dropped on the transport thread and not by the test's
      // own thread at the end.
      held.Release();
      result.Call("success", jdk::Box(int32_t{2}));
    }
  });
  auto unreadable = Call<NativeValue>("unreadable");
  EXPECT_EQ(FailureText(unreadable), "internal: onResult callback failed: java.lang.RuntimeException: dead object");
  EXPECT_TRUE(LoggedStarting("[unreadable] onResult exception: "));

  auto throws = Call<NativeValue>("throws");
  // An exception from the plug-in and an answer that cannot be read both end the call with the
  // code "internal", so a caller never waits on either.
  EXPECT_EQ(FailureText(throws), "internal: java.lang.RuntimeException: plugin crashed");
  EXPECT_TRUE(Logged("invoke error! java.lang.RuntimeException: plugin crashed", 3));

  // Code that waits on the answer and throws: the call is complete and the plug-in's thread is not hurt.
  auto waited = api->InvokeMethod<int32_t>("held");
  waited.OnCompleted([] { throw std::runtime_error("the waiting code failed"); });
  // The throwing continuation runs while "release" is answering the held call. Getting 2 shows
  // that the exception did not come back into the plug-in, which still reached its own answer.
  EXPECT_EQ(Call<int32_t>("release").Result(), 2);
  EXPECT_EQ(waited.Result(), 1);
  EXPECT_TRUE(LoggedStarting("[held] onResult exception: "));
  // One more ordinary call shows that the transport survived all of these failures.
  EXPECT_EQ(Call<int32_t>("ok").Result(), 1);
}

TEST_F(AndroidSqliteApiTest, ADisposedApiRefusesCalls) {
  Scripted([](const std::string&, const JavaValue&, const JavaObject& result) { result.Call("success", JavaValue()); });
  api->Dispose();
  auto call = api->InvokeMethod<NativeValue>("query");
  // The refusal is there as soon as InvokeMethod returns, with no wait. It is asserted first
  // because FailureText gives an empty text for an open task.
  ASSERT_TRUE(call.IsCompleted());
  EXPECT_EQ(FailureText(call), "internal: AndroidSqliteApi has been disposed");
  EXPECT_TRUE(Logged("AndroidSqliteTransport disposed", 1));
}

TEST_F(AndroidSqliteApiTest, ACallTheNativeSideNeverAnswersFailsWithInternalOnceItsLimitHasPassed) {
  engine::Engine engine;
  // The limit is applied before the api is made and its call started.
  AndroidSqliteApi::Apply({std::chrono::milliseconds(1000)});
  Scripted([](const std::string&, const JavaValue&, const JavaObject&) {});  // keeps every call
  auto call = api->InvokeMethod<NativeValue>("query");
  // The limit runs on frame time: 9 frames of 0.1 s make 0.9 s, and two more make 1.1 s. Stopping
  // at exactly ten would leave the result to rounding of the float step.
  engine.RunFrames(9, 0.1f);
  EXPECT_FALSE(call.IsCompleted()) << "0.9 s";
  engine.RunFrames(2, 0.1f);
  ASSERT_TRUE(call.IsCompleted());
  EXPECT_EQ(FailureText(call), "internal: No answer from the plug-in within 1000 ms: query");
}

}  // namespace
}  // namespace mavo::sdk::framework::storage
