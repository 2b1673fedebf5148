/*
 * Carries ad operations from C++ coroutines to the Java plug-in and gives their outcome back as
 * tasks. For most operations a public method picks a Format table or a fixed Operation, fills a
 * Job with closures, and hands it to Perform or PerformVoid, which check readiness, start the Java
 * call on the native gate, await it, log it and wrap failures. Initialize and AxonEventTrace run
 * their own sequences: the first installs the callback handlers and waits for a callback's answer,
 * the second swallows its failures. The plug-in handle and handlers are shared under _mutex, and
 * most operations need a successful Initialize first.
 */
#include "framework/nativeads/jni/PlexaAdsAndroidApi.h"

#include <charconv>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/ExceptionInfo.h"
#include "framework/core/log/logger/Logger.h"
#include "framework/core/native/AndroidNativeGate.h"
#include "framework/nativeads/jni/PlexaAdsCallbackProxies.h"
#include "framework/nativeads/records/ConversionErrors.h"
#include "framework/nativeads/records/PlexaAdsException.h"
#include "framework/nativeads/records/RecordJson.h"
#include "platform/native/EnginePlayer.h"
#include "platform/native/JavaVm.h"

namespace mavo::varozu::ads::plexaads {

using ::platform::native::JavaClass;
using ::platform::native::JavaObject;
using ::platform::native::JavaValue;
using ::platform::native::ScopedJavaAttach;
using platform::native::AndroidNativeGate;
using platform::native::NativeMap;
using platform::native::NativeValue;

// What one format's members call and say.
struct PlexaAdsAndroidApi::Format {
  // The fields are filled by position in the tables below. Neighbouring ones share the type const
  // char*, so reordering them compiles and silently calls the wrong Java function.
  const char* javaClass;       // JAVA_CLASS + suffix + KT_SUFFIX
  const char* createFunction;  // "create" F "Ad"
  const char* initializeFunction;
  const char* loadFunction;
  const char* showFunction;
  const char* stateFunction;  // "get" F "AdState"
  const char* destroyFunction;
  const char* builder;  // the show-request builder in SHOW_REQUEST_BUILDERS
  // Message of the exception raised when the create function answers -1.
  const char* invalidEngine;
  // Each holds the "method" value for error contexts, the message of the wrapping exception, and
  // the prefix of the debug line.
  Operation create, initialize, load, show, status, destroy;
};

template <class T>
struct PlexaAdsAndroidApi::Job {
  // Callers fill op, requiresInit, engineId and context by position, as in `{format.show, true,
  // engineID, std::move(context)}`, so these four must stay first and in this order.
  Operation op;
  // When true, Perform also demands that Initialize has succeeded; the plug-in handle is checked
  // either way.
  bool requiresInit = true;
  std::optional<int64_t> engineId;
  ExceptionContext context;  // the operation's entries after "method"
  // Hands the Java call to the gate (after what must run on the caller's thread).
  std::function<engine::Task<T>(const JavaObject& plugin)> start;
  // May stay empty, like finish; Perform tests both before calling them. start and text are called
  // without a test, so every job must set them.
  std::function<void(const T&)> check;        // raises for a result that is an error
  std::function<std::string(const T&)> text;  // the debug line's value
  std::function<void()> finish;               // after the call, whatever its outcome
};

template <>
struct PlexaAdsAndroidApi::Job<void> {
  // A separate specialization because `const T&` and a stored result cannot be formed for void.
  // PerformVoid runs it, with no check or finish step.
  Operation op;
  bool requiresInit = true;
  std::optional<int64_t> engineId;
  ExceptionContext context;
  std::function<engine::Task<void>(const JavaObject& plugin)> start;
  // Appended to op.line after success. Left empty where op.line is already a whole message.
  std::string text;
};

namespace {

constexpr int32_t kDebugLevel = 1;

mavo::sdk::varozu::logger::Logger& KitLog() { return mavo::sdk::varozu::logger::Logger::Instance(); }

using Format = PlexaAdsAndroidApi::Format;

// JAVA_CLASS + suffix + KT_SUFFIX.
#define PLEXA_FORMAT_CLASS(suffix) "mavo.plexa.ads.PlexaAdsPlugin" suffix "Kt"

// The macro joins adjacent literals, here into "mavo.plexa.ads.PlexaAdsPlugin_BannerKt". The
// format tables have static lifetime, which lets the queued closures capture a Format by
// reference; a temporary Format passed to Create or Show would dangle.
const Format kBanner{PLEXA_FORMAT_CLASS("_Banner"),
                     "createBannerAd",
                     "initializeBannerAd",
                     "loadBannerAd",
                     "showBannerAd",
                     "getBannerAdState",
                     "destroyBannerAd",
                     "createBannerShowRequest",
                     "原生 SDK 创建横幅广告引擎失败：返回无效的引擎",
                     {"CreateBannerAd", "创建横幅广告时发生错误", "CreateBannerAd: "},
                     {"InitializeBannerAd", "初始化横幅广告时发生错误", "InitializeBannerAd: "},
                     {"LoadBannerAd", "加载横幅广告时发生错误", "LoadBannerAd: "},
                     {"ShowBannerAd", "展示横幅广告时发生错误", "ShowBannerAd: "},
                     {"GetBannerStatus", "获取横幅广告状态时发生错误", "GetBannerStatus: "},
                     {"DestroyBannerAd", "销毁横幅广告时发生错误", "DestroyBannerAd: "}};

// Debug prefixes are written out rather than derived from the operation name:
// "CreateInterstitialAd" logs as "CreateInterstitial: ". Error contexts and debug lines can
// therefore carry different spellings.
const Format kInterstitial{PLEXA_FORMAT_CLASS("_Interstitial"),
                           "createInterstitialAd",
                           "initializeInterstitialAd",
                           "loadInterstitialAd",
                           "showInterstitialAd",
                           "getInterstitialAdState",
                           "destroyInterstitialAd",
                           "createInterstitialShowRequest",
                           "原生 SDK 创建插屏广告引擎失败：返回无效的引擎",
                           {"CreateInterstitialAd", "创建插屏广告时发生错误", "CreateInterstitial: "},
                           {"InitializeInterstitialAd", "初始化插屏广告时发生错误", "InitializeInterstitialAd: "},
                           {"LoadInterstitialAd", "加载插屏广告时发生错误", "LoadInterstitial: "},
                           {"ShowInterstitialAd", "展示插屏广告时发生错误", "ShowInterstitial: "},
                           {"GetInterstitialAdStatus", "获取插屏广告状态时发生错误", "GetInterstitialStatus: "},
                           {"DestroyInterstitialAd", "销毁插屏广告时发生错误", "DestroyInterstitial: "}};

// The builder name does not follow the pattern of the other entries: it is
// "createFullscreenNativeShowRequest", so it cannot be generated from the format's name.
const Format kNativeInterstitial{
    PLEXA_FORMAT_CLASS("_NativeInterstitial"),
    "createNativeInterstitialAd",
    "initializeNativeInterstitialAd",
    "loadNativeInterstitialAd",
    "showNativeInterstitialAd",
    "getNativeInterstitialAdState",
    "destroyNativeInterstitialAd",
    "createFullscreenNativeShowRequest",
    "原生 SDK 创建 NativeInterstitial 广告引擎失败：返回无效的引擎",
    {"CreateNativeInterstitialAd", "创建 NativeInterstitial 广告时发生错误", "CreateNativeInterstitial: "},
    {"InitializeNativeInterstitialAd", "初始化 NativeInterstitial 广告时发生错误", "InitializeNativeInterstitialAd: "},
    {"LoadNativeInterstitialAd", "加载 NativeInterstitial 广告时发生错误", "LoadNativeInterstitialAd: "},
    {"ShowNativeInterstitialAd", "展示 NativeInterstitial 广告时发生错误", "ShowNativeInterstitialAd: "},
    {"GetNativeInterstitialAdStatus", "获取 NativeInterstitial 广告状态时发生错误", "GetNativeInterstitialAdStatus: "},
    {"DestroyNativeInterstitialAd", "销毁 NativeInterstitial 广告时发生错误", "DestroyNativeInterstitialAd: "}};

const Format kRewarded{PLEXA_FORMAT_CLASS("_Rewarded"),
                       "createRewardedAd",
                       "initializeRewardedAd",
                       "loadRewardedAd",
                       "showRewardedAd",
                       "getRewardedAdState",
                       "destroyRewardedAd",
                       "createRewardedShowRequest",
                       "原生 SDK 创建激励广告引擎失败：返回无效的引擎",
                       {"CreateRewardedAd", "创建激励广告时发生错误", "CreateRewarded: "},
                       {"InitializeRewardedAd", "初始化激励广告时发生错误", "InitializeRewardedAd: "},
                       {"LoadRewardedAd", "加载激励广告时发生错误", "LoadRewarded: "},
                       {"ShowRewardedAd", "展示激励广告时发生错误", "ShowRewarded: "},
                       {"GetRewardedAdStatus", "获取激励广告状态时发生错误", "GetRewardedStatus: "},
                       {"DestroyRewardedAd", "销毁激励广告时发生错误", "DestroyRewarded: "}};

#undef PLEXA_FORMAT_CLASS

// Hiding exists for banners alone, so it has no slot in Format and stands here by itself.
constexpr PlexaAdsAndroidApi::Operation kHideBanner{"HideBannerAd", "隐藏横幅广告时发生错误", "HideBannerAd: "};
constexpr PlexaAdsAndroidApi::Operation kIsTablet{"IsTablet", "获取设备类型时发生错误", "IsTablet: "};
// The third text is a complete message, not a prefix, because the job leaves its text empty. The
// same holds for ClearEngineCaches and UpdateUid2Token.
constexpr PlexaAdsAndroidApi::Operation kAfterAcceptPrivacy{"AfterAcceptPrivacy", "接受隐私政策后更新设置时发生错误",
                                                            "AfterAcceptPrivacy: 执行成功"};
constexpr PlexaAdsAndroidApi::Operation kClearEngineCaches{"ClearEngineCaches", "清除引擎缓存时发生错误",
                                                           "ClearEngineCaches: 执行成功"};
constexpr PlexaAdsAndroidApi::Operation kOpenDebugger{"OpenDebugger", "打开调试器时发生错误", "OpenDebugger: "};
constexpr PlexaAdsAndroidApi::Operation kUpdateOrientation{"UpdateOrientation", "更新屏幕方向时发生错误",
                                                           "UpdateOrientation: "};
constexpr PlexaAdsAndroidApi::Operation kUpdateUid2Token{"UpdateUid2Token", "更新UID2 Token时发生错误",
                                                         "UpdateUid2Token: 执行成功"};

// Initialize does not go through a Job, so it builds its Operation from this message at the point
// of failure.
constexpr const char* kInitializeMessage = "初始化PlexaAds时发生错误";
// Limits only the parameters quoted in AxonEventTrace's failure warning, in UTF-16 units; Java
// receives the full JSON.
constexpr std::size_t kEventParamsShown = 120;

std::string BoolText(bool value) { return value ? "True" : "False"; }

// The shortest decimal text that reads back as the same float ("12.5", "0").
std::string FloatText(float value) {
  // Ample for the shortest form of any float, so the conversion cannot run out of room and
  // result.ptr marks the end of the text.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// An empty string counts as blank too. The whitespace set must match the one in Trimmed: that is
// what guarantees a name passing this test is not empty after trimming.
bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos; }

std::string Trimmed(std::string_view text) {
  // For "  a b " first is 2 and last is 4, so three characters remain: "a b". Inner spaces are
  // kept.
  const std::size_t first = text.find_first_not_of(" \t\n\v\f\r");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\n\v\f\r");
  return std::string(text.substr(first, last - first + 1));
}

// The first `limit` UTF-16 units of the text and "...", when it is longer; a character that
// would be split is left out whole.
std::string CutUtf16(std::string_view text, std::size_t limit) {
  // Walks the UTF-8 text one character at a time, adding up its UTF-16 width. With limit 2, "a😀b"
  // gives "a...": the letter takes one unit and the emoji needs two more. With limit 3 it gives
  // "a😀...". Text of exactly `limit` units comes back unchanged, without dots.
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // The lead byte tells the sequence length. A stray continuation byte counts as one byte, so
    // the loop moves forward on malformed text as well.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // Four-byte sequences lie outside the basic plane and take a surrogate pair in UTF-16.
    const std::size_t width = length == 4 ? 2 : 1;
    if (units + width > limit) return std::string(text.substr(0, i)) + "...";
    units += width;
    i += length;
  }
  return std::string(text);
}

// Logs the operation's failure once (its own `LogException`) and gives it to the caller.
std::exception_ptr Wrapped(const PlexaAdsAndroidApi::Operation& op, const std::optional<int64_t>& engineId,
                           const ExceptionContext& extra, std::exception_ptr cause) {
  // The operation name goes in first, then the job's own entries. The original exception travels
  // along as the cause, so callers catch one type, AdOperationException, and can still reach the
  // reason.
  ExceptionContext context{{"method", op.name}};
  for (const auto& [key, value] : extra) context.Set(key, value);
  AdOperationException error(op.message, engineId, std::nullopt, std::move(context), std::move(cause));
  // A logger that throws must not replace the failure being reported.
  try {
    error.LogException(LogLevel::Error);
  } catch (...) {
  }
  return std::make_exception_ptr(std::move(error));
}

// Takes a function instead of a string so that the line is built only when debug logging is on.
void Debug(const std::function<std::string()>& line) {
  if (KitLog().IsLoggable(kDebugLevel)) KitLog().Debug(line(), PlexaAdsAndroidApi::TAG);
}

// A call of one of the format class's static functions on the looper: the class handle is
// released before the result is handed back, also when the call fails.
template <class R, class... A>
R CallFormat(const char* javaClass, const char* function, A&&... args) {
  // R cannot be deduced, so callers name it, as in `CallFormat<bool>(...)`. The class is looked up
  // by name on each call and nothing is cached between calls.
  const JavaClass format = JavaClass::Find(javaClass);
  return format.CallStatic<R>(function, std::forward<A>(args)...);
}

}  // namespace

// ---- construction ---------------------------------------------------------------------------

PlexaAdsAndroidApi::PlexaAdsAndroidApi() {
  // Declared first so that it is destroyed last, after the Java handles in this scope.
  ScopedJavaAttach attach;
  JavaObject plugin;
  {
    // The player class and the activity are let go here, also when a step fails.
    const JavaClass player = JavaClass::Find(::platform::native::EnginePlayer::kClassName);
    const JavaObject activity = player.GetStatic<JavaObject>("currentActivity");
    plugin = JavaObject::New(JAVA_CLASS, activity);
  }
  // Created once the plug-in object exists: if the class lookup or the Java constructor throws, no
  // gate has been made.
  _nativeGate = std::make_shared<AndroidNativeGate>();
  _plugin = std::move(plugin);
}

PlexaAdsAndroidApi::~PlexaAdsAndroidApi() {
  // The looper stops with the gate; nothing it still holds outlives this object.
  std::shared_ptr<AndroidNativeGate> gate;
  {
    // The gate is moved out under the lock but let go outside it, so that anything its destruction
    // runs or waits for can still take _mutex. Only afterwards does Dispose release the plug-in
    // handle and the handlers.
    std::lock_guard lock(_mutex);
    gate = std::move(_nativeGate);
  }
  gate.reset();
  Dispose();
}

void PlexaAdsAndroidApi::Dispose() {
  std::lock_guard lock(_mutex);
  // The destructor calls this even after an explicit Dispose; the flag makes the second pass
  // return without touching the handles again.
  if (_disposed) return;
  _plugin.Release();
  _requestHandler.reset();
  _relayEventHandler.reset();
  _analyticsEventHandler.reset();
  _disposed = true;
}

JavaObject PlexaAdsAndroidApi::Plugin() const {
  // Returns the handle by value, so the caller can go on using it after the lock is released.
  std::lock_guard lock(_mutex);
  return _plugin;
}

void PlexaAdsAndroidApi::AssertPluginIsReady(const char* method) const {
  {
    // The inner scope ends the lock before the exception is built and logged, so logging never
    // runs while _mutex is held.
    std::lock_guard lock(_mutex);
    if (!_plugin.IsNull()) return;
  }
  // Perform and PerformVoid call this inside their try block, so their callers see this exception
  // as the cause of an AdOperationException. It is logged here and the wrapper is logged once
  // more.
  PluginNotReadyException error("PlexaAds Plugin is not ready", {{"class", TAG}, {"method", method ? method : "unknown"}});
  try {
    error.LogException(LogLevel::Error);
  } catch (...) {
  }
  throw error;
}

void PlexaAdsAndroidApi::AssertIsInitialized(const char* method) const {
  // The flag is atomic and read without _mutex. It holds the Boolean that the Java side answered
  // to Initialize, so an answer of false keeps this check failing.
  if (_isInitialized.load()) return;
  PluginNotReadyException error("PlexaAds Plugin is not initialized",
                                {{"class", TAG}, {"method", method ? method : "unknown"}});
  try {
    error.LogException(LogLevel::Error);
  } catch (...) {
  }
  throw error;
}

// ---- the pattern ----------------------------------------------------------------------------

template <class T>
engine::Task<T> PlexaAdsAndroidApi::Perform(Job<T> job) {
  // Runs a job in a fixed order: readiness checks, start, await, finish, check, debug line. A
  // failure is stored instead of wrapped at once, because finish has to run between the call and
  // the report. The job is taken by value so that its closures live in the coroutine frame across
  // the suspension.
  std::optional<T> result;
  std::exception_ptr failure;
  try {
    AssertPluginIsReady(job.op.name);
    if (job.requiresInit) AssertIsInitialized(job.op.name);
    // start runs here, before the await, so work it does directly stays on the calling thread
    // while what it queues runs on the gate. An exception from start itself is caught like one
    // from the call.
    engine::Task<T> call = job.start(Plugin());
    result.emplace(co_await call);
  } catch (...) {
    failure = std::current_exception();
  }
  // Also runs when a readiness check failed and start was never called, so a finish closure must
  // cope with nothing having been set up. It stands outside the try blocks: an exception from it
  // would leave without being wrapped.
  if (job.finish) job.finish();
  if (!failure) {
    try {
      // Lets a normal return value become a failure that is logged and wrapped just like a thrown
      // one.
      if (job.check) job.check(*result);
      // Building or writing the debug line is inside the try, so an exception there turns a
      // completed call into a failure.
      Debug([&] { return job.op.line + job.text(*result); });
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(Wrapped(job.op, job.engineId, job.context, failure));
  // Without a failure the await has filled the optional, so the dereference is valid.
  co_return std::move(*result);
}

engine::Task<void> PlexaAdsAndroidApi::PerformVoid(Job<void> job) {
  // The void counterpart of Perform: same checks, same wrapping, but nothing to store or inspect.
  // The debug line is written straight after the await.
  std::exception_ptr failure;
  try {
    AssertPluginIsReady(job.op.name);
    if (job.requiresInit) AssertIsInitialized(job.op.name);
    engine::Task<void> call = job.start(Plugin());
    co_await call;
    Debug([&] { return job.op.line + job.text; });
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(Wrapped(job.op, job.engineId, job.context, failure));
}

// ---- Initialize -----------------------------------------------------------------------------

engine::Task<bool> PlexaAdsAndroidApi::Initialize(const PlexaAdsProfile& adsProfile,
                                                  RelayEventListener relayEventListener,
                                                  AnalyticsEventListener analyticsEventListener) {
  // Read before the first suspension: the caller's profile need not outlive the call.
  const std::string json = adsProfile.ToJson();  // a failure here reaches the caller as it is
  // The masked copy is for the debug line and the error context; only the Java call gets the full
  // JSON. Keep the two apart when adding log output.
  const std::string shown = PlexaAdsProfile::MaskSecrets(json);
  bool initialized = false;
  std::exception_ptr failure;
  try {
    AssertPluginIsReady("Initialize");
    // Declared outside the locked block so that the call can use them after _mutex is released;
    // the lock must not be held across the await.
    JavaObject plugin;
    JavaObject requestHandler;
    JavaObject relayHandler;
    JavaObject analyticsHandler;
    AndroidNativeGate* gate = nullptr;
    {
      std::lock_guard lock(_mutex);
      // Each Initialize replaces the handlers of an earlier one. The members keep the C++ side of
      // the proxies owned by this object until Dispose or the next Initialize.
      _requestHandler = std::make_shared<RequestHandler>(_nativeGate);
      _relayEventHandler = std::make_shared<RelayEventHandler>(std::move(relayEventListener));
      _analyticsEventHandler = std::make_shared<AnalyticsEventHandler>(std::move(analyticsEventListener));
      plugin = _plugin;
      gate = _nativeGate.get();
      requestHandler = JavaObject::ForProxy(_requestHandler);
      relayHandler = JavaObject::ForProxy(_relayEventHandler);
      analyticsHandler = JavaObject::ForProxy(_analyticsEventHandler);
    }
    // The Java method returns no result of its own. It receives callId, and the answer arrives
    // later through the request's callback, which is what the task below waits for.
    auto request = gate->InvokeAsync(
        [plugin, json, requestHandler, relayHandler, analyticsHandler](int32_t callId) {
          plugin.Call("initialize", callId, json, requestHandler, relayHandler, analyticsHandler);
        },
        true);
    Debug([&] { return "Initialize plexaAds with adsProfileJson: " + shown; });
    engine::Task<NativeValue> answer = request->Callback->Task();
    const NativeValue value = co_await answer;
    // The answer is a variant. If<bool> gives null for another type, and the resulting cast error
    // names the type received before being wrapped like other failures.
    const bool* flag = value.If<bool>();
    if (!flag) {
      throw InvalidCastException(std::string("initialize answered a ") + value.TypeName() + ", not a Boolean");
    }
    // An answer of false is no exception: the caller gets false, and operations that need
    // initialization keep raising. If the await throws, this line is skipped and the flag keeps
    // its earlier value.
    _isInitialized.store(*flag);
    initialized = *flag;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // The line text stays empty because this Operation serves only the failure path.
    std::rethrow_exception(
        Wrapped({"Initialize", kInitializeMessage, ""}, std::nullopt, {{"adsProfileJson", shown}}, failure));
  }
  co_return initialized;
}

// ---- plug-in-wide operations ----------------------------------------------------------------

engine::Task<bool> PlexaAdsAndroidApi::IsTablet() {
  // Not a coroutine itself: it fills the job and returns Perform's task, a shape the other
  // job-based operations share. The inner closure holds its own plug-in handle because it runs
  // later on the gate. The gate is captured as a plain pointer, so this object must outlive the
  // call.
  AndroidNativeGate* gate = _nativeGate.get();
  Job<bool> job{kIsTablet};
  job.start = [gate](const JavaObject& plugin) {
    return gate->Invoke<bool>([plugin] { return plugin.Call<bool>("isTablet"); });
  };
  job.text = BoolText;
  return Perform(std::move(job));
}

engine::Task<void> PlexaAdsAndroidApi::AfterAcceptPrivacy() {
  AndroidNativeGate* gate = _nativeGate.get();
  // The false lifts the initialization check, so this may be called before Initialize; the plug-in
  // itself must still exist.
  Job<void> job{kAfterAcceptPrivacy, false};
  job.start = [gate](const JavaObject& plugin) { return gate->InvokeVoid([plugin] { plugin.Call("afterAcceptPrivacy"); }); };
  return PerformVoid(std::move(job));
}

engine::Task<void> PlexaAdsAndroidApi::ClearEngineCaches() {
  AndroidNativeGate* gate = _nativeGate.get();
  Job<void> job{kClearEngineCaches};
  job.start = [gate](const JavaObject& plugin) { return gate->InvokeVoid([plugin] { plugin.Call("clearEngineCaches"); }); };
  return PerformVoid(std::move(job));
}

engine::Task<void> PlexaAdsAndroidApi::OpenDebugger(std::string platform) {
  AndroidNativeGate* gate = _nativeGate.get();
  Job<void> job{kOpenDebugger};
  // The platform goes three ways: into the error context, into the debug line and to Java as the
  // argument.
  job.context.Set("platform", platform);
  job.text = platform;
  job.start = [gate, platform](const JavaObject& plugin) {
    return gate->InvokeVoid([plugin, platform] { plugin.Call("openDebugger", platform); });
  };
  return PerformVoid(std::move(job));
}

engine::Task<void> PlexaAdsAndroidApi::UpdateOrientation(PlexaAdsOrientation orientation) {
  AndroidNativeGate* gate = _nativeGate.get();
  // Logs and errors show the name, but Java receives the number behind the enumerator. Renumbering
  // PlexaAdsOrientation would therefore change what the plug-in is told.
  const std::string name = EnumName(orientation);
  Job<void> job{kUpdateOrientation, false};
  job.context.Set("orientation", name);
  job.text = name;
  job.start = [gate, orientation](const JavaObject& plugin) {
    return gate->InvokeVoid([plugin, orientation] { plugin.Call("updateOrientation", static_cast<int32_t>(orientation)); });
  };
  return PerformVoid(std::move(job));
}

engine::Task<void> PlexaAdsAndroidApi::UpdateUid2Token(std::optional<std::string> uid2Token) {
  AndroidNativeGate* gate = _nativeGate.get();
  Job<void> job{kUpdateUid2Token};
  // A missing token still makes the call, with a string in place of a Java null. The token is put
  // neither in the error context nor in the debug text; keep it out of both.
  job.start = [gate, token = uid2Token.value_or("")](const JavaObject& plugin) {
    return gate->InvokeVoid([plugin, token] { plugin.Call("updateUid2Token", token); });
  };
  return PerformVoid(std::move(job));
}

engine::Task<void> PlexaAdsAndroidApi::AxonEventTrace(std::optional<std::string> eventName,
                                                      std::optional<NativeMap> eventParam) {
  // Failures end here as a warning and the task completes normally, so callers cannot tell a
  // failed event from a sent one. json is declared outside the try because the warning quotes it;
  // the warning says "null_or_empty" if the failure came before it was filled.
  std::optional<std::string> json;
  std::exception_ptr failure;
  try {
    AssertPluginIsReady("AxonEventTrace");
    AssertIsInitialized("AxonEventTrace");
    // Comes after the readiness checks, so a blank name sent before Initialize is reported as a
    // failure, not as ignored.
    if (!eventName || IsBlank(*eventName)) {
      KitLog().Warning("AxonEventTrace ignored: eventName is blank", TAG);
      co_return;
    }
    // An empty map is treated like a missing one: json stays unset in both cases.
    if (eventParam && !eventParam->empty()) json = conversion::ToJsonValue(NativeValue(*eventParam)).dump();
    // Java and the debug line get the trimmed name, while the failure warning quotes the name as
    // it was passed.
    const std::string name = Trimmed(*eventName);
    const JavaObject plugin = Plugin();
    engine::Task<void> call = _nativeGate->InvokeVoid([plugin, name, json] {
      plugin.Call("axonTrackEvent", name, json);  // no parameters: a Java null
    });
    co_await call;
    Debug([&] { return "AxonEventTrace: " + name; });
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    try {
      // Parameters are shortened for the log: 200 ASCII characters of JSON appear as the first 120
      // followed by "...".
      KitLog().Warning("AxonEventTrace failed: " + engine::ExceptionInfo::From(failure).message +
                           ", eventName=" + eventName.value_or("") +
                           ", eventParamsJson=" + (json ? CutUtf16(*json, kEventParamsShown) : "null_or_empty"),
                       TAG);
    } catch (...) {
    }
  }
}

// ---- per format -----------------------------------------------------------------------------

engine::Task<int64_t> PlexaAdsAndroidApi::Create(const Format& format, std::string adsConfigJson) {
  AndroidNativeGate* gate = _nativeGate.get();
  Job<int64_t> job{format.create};
  // Must precede the closure below, which moves the string away. No engine id is given to the job,
  // since none exists until the call answers.
  job.context.Set("adsConfigJson", adsConfigJson);
  job.start = [gate, &format, json = std::move(adsConfigJson)](const JavaObject& plugin) {
    return gate->Invoke<int64_t>([plugin, &format, json] {
      return CallFormat<int64_t>(format.javaClass, format.createFunction, plugin, json);
    });
  };
  job.check = [&format](const int64_t& id) {
    // Only -1 means failure. An id of 7 is logged as "CreateBannerAd: 7" and returned; -1 raises
    // the format's invalidEngine message, which Perform wraps in the create operation's own error.
    if (id == -1) throw InvalidOperationException(format.invalidEngine);
  };
  job.text = [](const int64_t& id) { return std::to_string(id); };
  return Perform(std::move(job));
}

engine::Task<void> PlexaAdsAndroidApi::InitializeAd(const Format& format, int64_t engineID) {
  AndroidNativeGate* gate = _nativeGate.get();
  // With the id in the job, a failure report names the engine concerned.
  Job<void> job{format.initialize, true, engineID};
  job.text = std::to_string(engineID);
  job.start = [gate, &format, engineID](const JavaObject& plugin) {
    return gate->InvokeVoid(
        [plugin, &format, engineID] { CallFormat<void>(format.javaClass, format.initializeFunction, plugin, engineID); });
  };
  return PerformVoid(std::move(job));
}

engine::Task<bool> PlexaAdsAndroidApi::Load(const Format& format, int64_t engineID) {
  AndroidNativeGate* gate = _nativeGate.get();
  // No check is set, so a false from Java is an ordinary result: it is logged as "False" and
  // returned. Exceptions are the only failures here.
  Job<bool> job{format.load, true, engineID};
  job.start = [gate, &format, engineID](const JavaObject& plugin) {
    return gate->Invoke<bool>(
        [plugin, &format, engineID] { return CallFormat<bool>(format.javaClass, format.loadFunction, plugin, engineID); });
  };
  job.text = BoolText;
  return Perform(std::move(job));
}

engine::Task<bool> PlexaAdsAndroidApi::Show(const Format& format, int64_t engineID, const AdShowRequest* showRequest,
                                            ExceptionContext context) {
  AndroidNativeGate* gate = _nativeGate.get();
  // Captured now: the request need not outlive the call.
  const std::string placement = showRequest && showRequest->Placement() ? *showRequest->Placement() : std::string();
  struct Handles {
    JavaClass builders;
    JavaObject request;
  };
  // Shared because two closures need the same handles: start fills them and finish releases them.
  // std::function also requires copyable captures, which a shared pointer satisfies.
  auto handles = std::make_shared<Handles>();
  Job<bool> job{format.show, true, engineID, std::move(context)};
  job.start = [gate, &format, engineID, placement, handles](const JavaObject& plugin) {
    {
      // The plug-in's builder runs here, on the caller's thread, before the show is queued.
      ScopedJavaAttach attach;
      // Perform calls start inside its try block, so a missing class or a throwing builder is
      // reported as a failed show, and finish still runs.
      handles->builders = JavaClass::Find(SHOW_REQUEST_BUILDERS);
      handles->request = handles->builders.CallStatic<JavaObject>(format.builder, placement);
    }
    // The queued closure gets its own handle variable and does not reach into the shared struct
    // from the gate's thread.
    const JavaObject request = handles->request;
    return gate->Invoke<bool>([plugin, &format, engineID, request] {
      return CallFormat<bool>(format.javaClass, format.showFunction, plugin, engineID, request);
    });
  };
  // Perform runs this after the await, so the request stays held until the show call has answered.
  job.finish = [handles] {
    handles->request.Release();
    handles->builders.Release();
  };
  job.text = BoolText;
  return Perform(std::move(job));
}

engine::Task<std::string> PlexaAdsAndroidApi::Status(const Format& format, int64_t engineID) {
  AndroidNativeGate* gate = _nativeGate.get();
  Job<std::string> job{format.status, true, engineID};
  job.start = [gate, &format, engineID](const JavaObject& plugin) {
    return gate->Invoke<std::string>([plugin, &format, engineID] {
      return CallFormat<std::string>(format.javaClass, format.stateFunction, plugin, engineID);
    });
  };
  // The state is passed through exactly as Java words it; no value is interpreted or rejected
  // here.
  job.text = [](const std::string& state) { return state; };
  return Perform(std::move(job));
}

engine::Task<bool> PlexaAdsAndroidApi::Destroy(const Format& format, int64_t engineID) {
  AndroidNativeGate* gate = _nativeGate.get();
  // Like Load, a false answer is returned to the caller and does not raise.
  Job<bool> job{format.destroy, true, engineID};
  job.start = [gate, &format, engineID](const JavaObject& plugin) {
    return gate->Invoke<bool>([plugin, &format, engineID] {
      return CallFormat<bool>(format.javaClass, format.destroyFunction, plugin, engineID);
    });
  };
  job.text = BoolText;
  return Perform(std::move(job));
}

namespace {
// The show context: "placement" when the request has one.
ExceptionContext PlacementContext(const AdShowRequest* request) {
  ExceptionContext context;
  // A missing placement is left out of the error context altogether, although Show passes an empty
  // string to the builder in that case.
  if (request && request->Placement()) context.Set("placement", *request->Placement());
  return context;
}
}  // namespace

// From here on the public methods mostly just bind a Format to the shared operations above, so a
// change to Create, Load or Show affects all four formats.
engine::Task<int64_t> PlexaAdsAndroidApi::CreateBannerAd(std::string json) { return Create(kBanner, std::move(json)); }
engine::Task<void> PlexaAdsAndroidApi::InitializeBannerAd(int64_t id) { return InitializeAd(kBanner, id); }
engine::Task<bool> PlexaAdsAndroidApi::LoadBannerAd(int64_t id) { return Load(kBanner, id); }
engine::Task<bool> PlexaAdsAndroidApi::ShowBannerAd(int64_t id, const BannerShowRequest* request) {
  ExceptionContext context = PlacementContext(request);
  // Position and offset join the placement in the error context. A null request is recorded as
  // position "null" and offset "0"; an offset of 12.5 reads "12.5".
  context.Set("position", request && request->Position() ? EnumName(*request->Position()) : "null");
  context.Set("offset", FloatText(request ? request->Offset() : 0.0f));
  return Show(kBanner, id, request, std::move(context));
}
engine::Task<bool> PlexaAdsAndroidApi::HideBannerAd(int64_t id) {
  AndroidNativeGate* gate = _nativeGate.get();
  // Uses the banner's Java class but its own Operation and a function name written in place, as
  // Format has no entry for hiding.
  Job<bool> job{kHideBanner, true, id};
  job.start = [gate, id](const JavaObject& plugin) {
    return gate->Invoke<bool>([plugin, id] { return CallFormat<bool>(kBanner.javaClass, "hideBannerAd", plugin, id); });
  };
  job.text = BoolText;
  return Perform(std::move(job));
}
engine::Task<std::string> PlexaAdsAndroidApi::GetBannerStatus(int64_t id) { return Status(kBanner, id); }
engine::Task<bool> PlexaAdsAndroidApi::DestroyBannerAd(int64_t id) { return Destroy(kBanner, id); }

engine::Task<int64_t> PlexaAdsAndroidApi::CreateInterstitialAd(std::string json) {
  return Create(kInterstitial, std::move(json));
}
engine::Task<void> PlexaAdsAndroidApi::InitializeInterstitialAd(int64_t id) { return InitializeAd(kInterstitial, id); }
engine::Task<bool> PlexaAdsAndroidApi::LoadInterstitialAd(int64_t id) { return Load(kInterstitial, id); }
engine::Task<bool> PlexaAdsAndroidApi::ShowInterstitialAd(int64_t id, const InterstitialShowRequest* request) {
  // Unlike banners, the full-screen formats add nothing but the placement to the error context.
  return Show(kInterstitial, id, request, PlacementContext(request));
}
engine::Task<std::string> PlexaAdsAndroidApi::GetInterstitialAdStatus(int64_t id) { return Status(kInterstitial, id); }
engine::Task<bool> PlexaAdsAndroidApi::DestroyInterstitialAd(int64_t id) { return Destroy(kInterstitial, id); }

engine::Task<int64_t> PlexaAdsAndroidApi::CreateNativeInterstitialAd(std::string json) {
  return Create(kNativeInterstitial, std::move(json));
}
engine::Task<void> PlexaAdsAndroidApi::InitializeNativeInterstitialAd(int64_t id) {
  return InitializeAd(kNativeInterstitial, id);
}
engine::Task<bool> PlexaAdsAndroidApi::LoadNativeInterstitialAd(int64_t id) { return Load(kNativeInterstitial, id); }
engine::Task<bool> PlexaAdsAndroidApi::ShowNativeInterstitialAd(int64_t id, const NativeInterstitialShowRequest* request) {
  // The format table selects the differently named fullscreen builder; the request is otherwise
  // handled as for the other formats.
  return Show(kNativeInterstitial, id, request, PlacementContext(request));
}
engine::Task<std::string> PlexaAdsAndroidApi::GetNativeInterstitialAdStatus(int64_t id) {
  return Status(kNativeInterstitial, id);
}
engine::Task<bool> PlexaAdsAndroidApi::DestroyNativeInterstitialAd(int64_t id) { return Destroy(kNativeInterstitial, id); }

engine::Task<int64_t> PlexaAdsAndroidApi::CreateRewardedAd(std::string json) { return Create(kRewarded, std::move(json)); }
engine::Task<void> PlexaAdsAndroidApi::InitializeRewardedAd(int64_t id) { return InitializeAd(kRewarded, id); }
engine::Task<bool> PlexaAdsAndroidApi::LoadRewardedAd(int64_t id) { return Load(kRewarded, id); }
engine::Task<bool> PlexaAdsAndroidApi::ShowRewardedAd(int64_t id, const RewardedShowRequest* request) {
  // The Boolean is the Java show function's own answer, awaited through the gate.
  return Show(kRewarded, id, request, PlacementContext(request));
}
engine::Task<std::string> PlexaAdsAndroidApi::GetRewardedAdStatus(int64_t id) { return Status(kRewarded, id); }
engine::Task<bool> PlexaAdsAndroidApi::DestroyRewardedAd(int64_t id) { return Destroy(kRewarded, id); }

}  // namespace mavo::varozu::ads::plexaads
