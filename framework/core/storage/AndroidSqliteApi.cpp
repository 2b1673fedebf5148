/*
 * Carries SQLite method calls from C++ to a Java plug-in and brings the answers back as native
 * values. `Invoke` wraps the caller's callback in a guard with a time limit and queues the call on
 * the transport; there `InvokeOnLooper` converts the arguments and hands the plug-in a result
 * object built on a callback proxy. The plug-in's answer runs back through the proxy, which
 * converts it, then the guard, which gives up the limit, to the caller. Queued actions and the api
 * share one state block holding the plug-in handle and the disposed flag, so an action that runs
 * after `Dispose` can still answer its caller with an error.
 */
#include "framework/core/storage/AndroidSqliteApi.h"

#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/ExceptionInfo.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"
#include "framework/core/native/AnswerLimit.h"
#include "framework/core/native/JavaText.h"
#include "platform/native/EnginePlayer.h"
#include "platform/native/JavaProxy.h"
#include "platform/native/JavaBulkRead.h"
#include "platform/native/JavaVm.h"

namespace mavo::sdk::framework::storage {
namespace {

using ::platform::native::JavaClass;
using ::platform::native::JavaKind;
using ::platform::native::JavaObject;
using ::platform::native::JavaProxy;
using ::platform::native::JavaValue;
using mavo::varozu::platform::native::AnswerLimit;
using mavo::varozu::platform::native::JavaBox;
using mavo::varozu::platform::native::JavaTextOf;

constexpr const char* kPluginClass = "mavo.core.sqlite.SqlitePlugin";
constexpr const char* kMethodCallClass = "mavo.core.sqlite.MethodCall";
constexpr const char* kResultClass = "mavo.core.sqlite.SqliteResult";
// The `$` is Java's binary name for an interface nested in `SqliteResult`; the proxy has to
// implement it under exactly this name.
constexpr const char* kCallbackInterface = "mavo.core.sqlite.SqliteResult$ResultCallback";
// The error code of failures raised on this side (disposed, not queued, no answer, a throw); the
// plug-in's own errors keep the code they came with.
constexpr const char* kInternal = "internal";
constexpr const char* kDisposed = "AndroidSqliteApi has been disposed";

// Five minutes: 300000 ms / 1000 / 60.
constexpr int64_t kDefaultAnswerLimitMs = 300000;
// Process-wide and atomic, since `Apply` may write it while other threads invoke. `Invoke` reads
// it once per call, so a new limit leaves calls already armed as they are.
std::atomic<int64_t> gAnswerLimitMs{kDefaultAnswerLimitMs};

// A process reset puts the default limit back, so a limit set through `Apply` does not outlast it.
[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { gAnswerLimitMs.store(kDefaultAnswerLimitMs); });

// The short message goes to callbacks and the full text of `TextOf` to warning lines.
std::string MessageOf(const std::exception_ptr& error) { return engine::ExceptionInfo::From(error).message; }
std::string TextOf(const std::exception_ptr& error) { return engine::ExceptionInfo::From(error).FullText(); }

// Forwards every completion to the call's own callback and gives up the call's no-answer limit
// once an answer came.
class AnswerGuard : public IResultCallback, public std::enable_shared_from_this<AnswerGuard> {
 public:
  explicit AnswerGuard(std::shared_ptr<IResultCallback> inner) : _inner(std::move(inner)) {}

  void Arm(int64_t limitMs, const std::string& method) {
    // Zero or a negative limit arms nothing: such a call waits for its answer without end.
    if (limitMs <= 0) return;
    // Held by the limit: a plug-in that drops the call's result object unanswered must still see
    // the call fail on time, not vanish as cancelled whenever the object happens to be released.
    auto limit = AnswerLimit::Arm(std::chrono::milliseconds(limitMs), [self = shared_from_this(), limitMs, method] {
      Log::W("[" + method + "] no answer within " + std::to_string(limitMs) + " ms", AndroidSqliteApi::Tag);
      self->_inner->OnError(kInternal, "No answer from the plug-in within " + std::to_string(limitMs) + " ms: " + method,
                            NativeValue());
    });
    // The limit is created outside the lock, so an answer may already have passed through
    // `Answered`, which then found no limit to take. The flag tells of that case, and the new
    // limit is disarmed here instead of being stored.
    std::lock_guard lock(_mutex);
    if (_answered) {
      if (limit) limit->Disarm();
    } else {
      _limit = std::move(limit);
    }
  }

  void OnResult(NativeValue result) override {
    Answered();
    _inner->OnResult(std::move(result));
  }
  void OnError(std::string code, std::string message, NativeValue details) override {
    Answered();
    _inner->OnError(std::move(code), std::move(message), std::move(details));
  }
  void OnNotImplemented() override {
    Answered();
    _inner->OnNotImplemented();
  }

 private:
  void Answered() {
    // The limit is moved out under the lock and disarmed after it, so `Disarm` runs without
    // `_mutex` held and a second answer finds nothing to disarm. Moving it out also ends the
    // guard's hold on a limit whose action holds the guard.
    std::shared_ptr<AnswerLimit> limit;
    {
      std::lock_guard lock(_mutex);
      _answered = true;
      limit = std::move(_limit);
    }
    if (limit) limit->Disarm();
  }

  std::shared_ptr<IResultCallback> _inner;
  std::mutex _mutex;
  std::shared_ptr<AnswerLimit> _limit;
  bool _answered = false;
};

// The Java callback object of one call: the plug-in calls it on its own thread. Nothing it is
// handed escapes back into the plug-in: a failure of the managed side completes the call instead.
class ResultCallbackProxy : public JavaProxy {
 public:
  ResultCallbackProxy(std::string method, std::shared_ptr<IResultCallback> callback)
      : JavaProxy(kCallbackInterface), _method(std::move(method)), _callback(std::move(callback)) {
    Implement("onResult", [this](const JavaValue& value) { OnResult(value); });
    // Java may pass null for the code or the message; both reach the callback as empty strings.
    Implement("onError", [this](const std::optional<std::string>& code, const std::optional<std::string>& message,
                                const JavaValue& details) { OnError(code.value_or(""), message.value_or(""), details); });
    Implement("onNotImplemented", [this] { OnNotImplemented(); });
  }

 private:
  void OnResult(const JavaValue& value) {
    Log::I("[" + _method + "] Invoke Completed!", AndroidSqliteApi::Tag);
    // The conversion runs inside the guarded function, so a value that fails to convert ends the
    // call with an error just as a throwing callback does.
    Guarded("onResult", "onResult callback failed: ", "[{0}] onResult exception: ", "[{0}] onResult fallback error callback exception: ",
            [&] { _callback->OnResult(AndroidSqliteApi::ConvertFromJava(value)); });
  }
  void OnError(const std::string& code, const std::string& message, const JavaValue& details) {
    Log::I("[" + _method + "] onError " + code + " " + message, AndroidSqliteApi::Tag);
    Guarded("onError", "onError callback failed: ", "[{0}] onError callback exception: ",
            "[{0}] onError fallback error callback exception: ",
            [&] { _callback->OnError(code, message, AndroidSqliteApi::ConvertFromJava(details)); });
  }
  void OnNotImplemented() {
    Log::I("[" + _method + "] onNotImplemented", AndroidSqliteApi::Tag);
    Guarded("onNotImplemented", "onNotImplemented callback failed: ", "[{0}] onNotImplemented callback exception: ",
            "[{0}] onNotImplemented fallback error callback exception: ", [&] { _callback->OnNotImplemented(); });
  }

  // Puts the method name in place of the first "{0}" and appends the error: "[{0}] onResult
  // exception: " with the method "query" and the error "x" gives "[query] onResult exception: x".
  // The pattern must contain "{0}", or `replace` throws std::out_of_range.
  std::string Fill(std::string_view pattern, const std::string& error) const {
    std::string text(pattern);
    text.replace(text.find("{0}"), 3, _method);
    return text + error;
  }

  template <class F>
  void Guarded(const char*, const char* fallbackPrefix, std::string_view failedLine, std::string_view fallbackLine,
               F&& complete) {
    // Two stages: a throw from `complete` is logged and turned into `OnError` on the same
    // callback, and a throw from that `OnError` is only logged. A callback whose `OnResult` threw
    // therefore gets an `OnError` as well and must cope with both.
    try {
      complete();
    } catch (...) {
      const std::exception_ptr error = std::current_exception();
      Log::W(Fill(failedLine, TextOf(error)), AndroidSqliteApi::Tag);
      try {
        _callback->OnError(kInternal, fallbackPrefix + MessageOf(error), NativeValue());
      } catch (...) {
        Log::W(Fill(fallbackLine, TextOf(std::current_exception())), AndroidSqliteApi::Tag);
      }
    }
  }

  std::string _method;
  std::shared_ptr<IResultCallback> _callback;
};

}  // namespace

// What the queued actions share with the api, so an action never outlives what it uses.
struct AndroidSqliteApi::Shared {
  // Guards `plugin`; `disposed` is atomic and read without it.
  std::mutex mutex;
  JavaObject plugin;  // null once disposed
  std::atomic<bool> disposed{false};

  // Hands out a copy of the handle, so a call under way keeps its own while `Dispose` empties the
  // member.
  JavaObject Plugin() {
    std::lock_guard lock(mutex);
    return plugin;
  }

  // On the transport thread.
  void InvokeOnLooper(const MethodCall& call, const std::shared_ptr<IResultCallback>& callback) {
    Log::I("invoke call: " + call.Method, Tag);
    // Catches an action queued before `Dispose` that runs after it: the caller gets an error
    // instead of silence.
    if (disposed.load()) {
      callback->OnError(kInternal, kDisposed, NativeValue());
      return;
    }
    try {
      JavaObject target = Plugin();
      // `Dispose` may run between the check above and the copy of the handle; the null handle
      // shows it, and the throw takes the common error path below.
      if (target.IsNull()) throw std::runtime_error(kDisposed);
      const JavaValue arguments = ConvertToJava(call.Arguments);
      JavaObject methodCall = JavaObject::New(kMethodCallClass, call.Method, arguments);
      JavaObject result = JavaObject::New(
          kResultClass, JavaObject::ForProxy(std::make_shared<ResultCallbackProxy>(call.Method, callback)));
      target.Call("invoke", methodCall, result);
      // Marks the return of the Java call, not the answer, which arrives through the proxy on the
      // plug-in's thread.
      Log::I("invoke completed", Tag);
    } catch (...) {
      const std::string message = MessageOf(std::current_exception());
      Log::W("invoke error! " + message, Tag);
      // Whatever failed above, be it the conversion, the creation of a Java object or the call
      // itself, reaches the caller as an error.
      callback->OnError(kInternal, message, NativeValue());
    }
  }
};

// Applies to calls invoked from now on; a count of zero or less turns the limit off.
void AndroidSqliteApi::Apply(const Settings& settings) { gAnswerLimitMs.store(settings.answerLimit.count()); }

AndroidSqliteApi::Settings AndroidSqliteApi::CurrentSettings() {
  return Settings{std::chrono::milliseconds(gAnswerLimitMs.load())};
}

AndroidSqliteApi::AndroidSqliteApi() : _shared(std::make_shared<Shared>()) {
  ::platform::native::ScopedJavaAttach attach;
  // The plug-in is constructed with the engine's current activity, so the api has to be created
  // while there is one.
  JavaObject activity = JavaClass::Find(::platform::native::EnginePlayer::kClassName).GetStatic<JavaObject>("currentActivity");
  _transport = std::make_unique<AndroidSqliteTransport>(TransportName);
  _shared->plugin = JavaObject::New(kPluginClass, activity);
}

// Harmless after an explicit `Dispose`, which does its work once.
AndroidSqliteApi::~AndroidSqliteApi() { Dispose(); }

void AndroidSqliteApi::Invoke(MethodCall call, std::shared_ptr<IResultCallback> callback) {
  // Without a callback the call is dropped whole: the plug-in does not see it, not even for its
  // side effects.
  if (!callback) return;
  auto guard = std::make_shared<AnswerGuard>(std::move(callback));
  if (_shared->disposed.load()) {
    guard->OnError(kInternal, kDisposed, NativeValue());
    return;
  }
  // Armed before the dispatch, so the time spent waiting in the queue counts towards the limit.
  guard->Arm(gAnswerLimitMs.load(), call.Method);
  // Copied because `call` is moved into the action, while the failure text below still needs the
  // name.
  const std::string method = call.Method;
  // The action captures the shared state and the guard but not `this`, so it stays valid after the
  // api object is gone.
  const bool queued = _transport->Dispatch(
      [shared = _shared, call = std::move(call), guard]() { shared->InvokeOnLooper(call, guard); }, DispatchTimeoutMs);
  // Goes through the guard so that the limit armed above is given up too; otherwise it would
  // report the same call again later.
  if (!queued) guard->OnError(kInternal, "Failed to dispatch method: " + method, NativeValue());
}

void AndroidSqliteApi::Dispose() {
  // The exchange lets one caller through. The flag is set before anything is torn down, so from
  // here on new calls, and queued ones that still run, are answered with the disposed error. A
  // second caller returns at once, possibly before the first has finished.
  if (_shared->disposed.exchange(true)) return;
  _transport->Dispose();
  // The handle is taken under the lock and released after it, so a thread in `Plugin` does not
  // wait for the Java side to let go.
  JavaObject plugin;
  {
    std::lock_guard lock(_shared->mutex);
    plugin = std::move(_shared->plugin);
  }
  // Letting the last handle go stops the plug-in's own thread.
  plugin.Release();
}

// Converts recursively; scalars are boxed because Java collections hold objects only.
JavaValue AndroidSqliteApi::ConvertToJava(const NativeValue& value) {
  struct Visitor {
    JavaValue operator()(std::monostate) const { return JavaValue(); }
    JavaValue operator()(bool v) const { return JavaBox(v); }
    JavaValue operator()(int32_t v) const { return JavaBox(v); }
    JavaValue operator()(int64_t v) const { return JavaBox(v); }
    JavaValue operator()(float v) const { return JavaBox(v); }
    JavaValue operator()(double v) const { return JavaBox(v); }
    JavaValue operator()(const std::string& v) const { return JavaValue(v); }
    JavaValue operator()(const NativeList& list) const {
      std::vector<JavaValue> items;
      items.reserve(list.size());
      // Null items stay in the list, unlike in maps, so positions hold: [1, null, "a"] becomes a
      // list of three.
      for (const NativeValue& item : list) items.push_back(ConvertToJava(item));
      JavaObject javaList = JavaObject::New("java.util.ArrayList");
      for (JavaValue& item : items) javaList.Call<bool>("add", std::move(item));
      return javaList;
    }
    JavaValue operator()(const NativeMap& map) const {
      JavaObject javaMap = JavaObject::New("java.util.HashMap");
      for (const auto& [key, item] : map) {
        // Null entries are left out: {a: 1, b: null} becomes {a: 1}. `HashMap.get` answers null
        // for "b" either way, but `containsKey` and `size` differ.
        if (item.IsNull()) continue;
        // `put` returns the key's previous value, hence the `JavaValue` result type, which is
        // ignored.
        javaMap.Call<JavaValue>("put", key, ConvertToJava(item));
      }
      return javaMap;
    }
  };
  // The visitor needs an overload for every alternative of the value; a type added to
  // `NativeValue` needs one here.
  return std::visit(Visitor{}, value.Raw());
}

namespace {

// The quick path for boxes and array lists. No value means "not handled here", not "null": the
// caller then goes on to the path that calls the object's methods.
std::optional<NativeValue> ConvertStandard(const std::string& name, const JavaObject& object) {
  if (name == "java.util.ArrayList" || name == "java.util.Arrays$ArrayList") {
    auto items = ::platform::native::ListItems(object);
    if (!items) return std::nullopt;
    NativeList list;
    list.reserve(items->size());
    // Back through the full conversion, so rows nested in a result list, and maps inside them,
    // convert as well.
    for (const JavaValue& item : *items) list.push_back(AndroidSqliteApi::ConvertFromJava(item));
    return NativeValue(std::move(list));
  }
  const bool isInteger = name == "java.lang.Integer", isLong = name == "java.lang.Long";
  const bool isFloat = name == "java.lang.Float", isDouble = name == "java.lang.Double";
  if (!isInteger && !isLong && !isFloat && !isDouble && name != "java.lang.Boolean") return std::nullopt;
  const std::optional<JavaValue> unboxed = ::platform::native::Unboxed(object);
  if (!unboxed) return std::nullopt;
  const JavaKind kind = isInteger ? JavaKind::Int
                        : isLong  ? JavaKind::Long
                        : isFloat ? JavaKind::Float
                        : isDouble ? JavaKind::Double
                                   : JavaKind::Boolean;
  // Accepts the unboxed value only in the kind its class names, so a `Long` yields 64 bits even
  // when the number is small. The call below then ends in a scalar case of the switch and cannot
  // come back here.
  if (unboxed->Kind() != kind) return std::nullopt;
  return AndroidSqliteApi::ConvertFromJava(*unboxed);
}

}  // namespace

NativeValue AndroidSqliteApi::ConvertFromJava(const JavaValue& value) {
  switch (value.Kind()) {
    case JavaKind::Null: return NativeValue();
    case JavaKind::Boolean: return NativeValue(value.As<bool>());
    case JavaKind::Int: return NativeValue(value.As<int32_t>());
    case JavaKind::Long: return NativeValue(value.As<int64_t>());
    case JavaKind::Float: return NativeValue(value.As<float>());
    case JavaKind::Double: return NativeValue(value.As<double>());
    case JavaKind::String: return NativeValue(value.As<std::string>());
    // A string array becomes one text value, not a list.
    case JavaKind::StringArray: return NativeValue(JavaTextOf(value));
    default: break;
  }
  // The kinds left over are read as objects. A new kind that holds something else needs its own
  // case above, since the pointer is dereferenced untested.
  const JavaObject& object = *value.If<JavaObject>();
  const std::string& name = object.ClassName();
  // The platform's own boxes and lists are read in one go, the way a bulk read of an array
  // region is on the phone: a query answer holds a list and a box per value, and a method call
  // each made the conversion several times the query itself. Other classes answer their methods.
  if (auto fast = ConvertStandard(name, object)) return std::move(*fast);
  // A packed answer's buffer: its bytes as one text value.
  if (name == "java.nio.DirectByteBuffer") {
    // Without bytes to read, the buffer falls through to the text conversion at the end.
    if (auto bytes = ::platform::native::DirectBufferBytes(object)) return NativeValue(std::string(*bytes));
  }
  // Reached by boxes the quick path declined; each is asked through its own method.
  if (name == "java.lang.Integer") return NativeValue(object.Call<int32_t>("intValue"));
  if (name == "java.lang.Long") return NativeValue(object.Call<int64_t>("longValue"));
  if (name == "java.lang.Float") return NativeValue(object.Call<float>("floatValue"));
  if (name == "java.lang.Double") return NativeValue(object.Call<double>("doubleValue"));
  if (name == "java.lang.Boolean") return NativeValue(object.Call<bool>("booleanValue"));
  // Class names are compared exactly, not by inheritance: a "java.util.LinkedHashMap" does not
  // match and ends as text.
  if (name == "java.util.HashMap" || name == "java.util.Map") {
    NativeMap map;
    JavaObject iterator = object.Call<JavaObject>("entrySet").Call<JavaObject>("iterator");
    while (iterator.Call<bool>("hasNext")) {
      JavaObject entry = iterator.Call<JavaObject>("next");
      const JavaValue key = entry.Call<JavaValue>("getKey");
      // Keys become text, so two keys with equal text leave one entry, the later in iteration
      // order. Null values are kept here, although `ConvertToJava` drops them.
      map.insert_or_assign(JavaTextOf(key), ConvertFromJava(entry.Call<JavaValue>("getValue")));
    }
    return NativeValue(std::move(map));
  }
  if (name == "java.util.ArrayList" || name == "java.util.Arrays$ArrayList" || name == "java.util.List") {
    NativeList list;
    const int32_t size = object.Call<int32_t>("size");
    // A negative size counts as zero: cast directly, -1 would become the largest `size_t` and
    // `reserve` would throw.
    list.reserve(static_cast<std::size_t>(size > 0 ? size : 0));
    for (int32_t i = 0; i < size; ++i) list.push_back(ConvertFromJava(object.Call<JavaValue>("get", i)));
    return NativeValue(std::move(list));
  }
  // Any other class is answered as its text rather than as an error.
  return NativeValue(JavaTextOf(value));
}

}  // namespace mavo::sdk::framework::storage
