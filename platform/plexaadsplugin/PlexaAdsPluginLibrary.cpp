/*
 * Plays the Java side of an ad plug-in with test ads. Calls enter through the plug-in object or
 * the static per-format methods, reach a PluginCore and change a Unit under the core's mutex.
 * Results come back later from Worker threads: initialize is answered from one, ad and analytics
 * events come from the reporters. Load latencies and views belong to the main thread. An ad must
 * be created, initialised, loaded and shown, in that order. Settings, recorded calls and the
 * newest core are process-wide, behind a mutex of their own.
 */
#include "platform/plexaadsplugin/PlexaAdsPluginLibrary.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/CurrentThread.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/TimerOwner.h"
#include "engine/device/DeviceInfo.h"
#include "engine/device/DeviceSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/storage/Json.h"
#include "platform/adnetwork/TestAdCard.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/native/JavaLibraries.h"
#include "platform/native/JavaStandardLibrary.h"
#include "platform/native/JavaVm.h"
#include "platform/plexaadsplugin/PlexaAdSupply.h"

namespace platform::plexaadsplugin {
namespace {

using native::JavaClass;
using native::JavaClassBuilder;
using native::JavaException;
using native::JavaObject;
using native::JavaState;
using native::JavaValue;
namespace jdk = native::jdk;
using Settings = PlexaAdsPluginLibrary::Settings;
using InitAnswer = PlexaAdsPluginLibrary::InitAnswer;

// A unit starts at none and initialize makes it idle; a load takes it through loading to loaded,
// or back to idle on failure. Show makes a banner active and a full-screen ad showing, and hiding
// or closing gives hidden, from which it can be loaded again. Unit keeps the state as std::string,
// so the comparisons below go by text.
constexpr const char* kStateNone = "none";
constexpr const char* kStateIdle = "idle";
constexpr const char* kStateLoading = "loading";
constexpr const char* kStateLoaded = "loaded";
constexpr const char* kStateActive = "active";
constexpr const char* kStateShowing = "showing";
constexpr const char* kStateHidden = "hidden";

// Goes into a load that the profile turned into a failure; a no-fill from the supply keeps the
// supply's own code.
constexpr int32_t kForcedFailure = -5001;
constexpr int32_t kDisplayFailure = -23;
constexpr int32_t kRewardAmount = 1;

// The serving platforms by number, as engine configurations and profiles carry them.
constexpr const char* kPlatformNames[] = {"ADMOB", "AMZ",     "FB",   "ULP",     "MAX",  "TP",
                                          "PANGLE", "FACEBOOK", "PLEXA_BIDDING", "MOCK", "INVALID", "TEST"};

// The position in kPlatformNames is the number, so the order of that table must stay. Number 4
// gives "MAX"; -1 and 12 lie outside the twelve names and give nullopt.
std::optional<std::string> PlatformName(int64_t number) {
  if (number < 0 || number >= static_cast<int64_t>(std::size(kPlatformNames))) return std::nullopt;
  return kPlatformNames[number];
}

// The format's words: the ad type the bridge reads, the format text, the function names' word.
struct FormatWords {
  PlexaFormat format;
  const char* className;
  const char* word;     // create<word>Ad …
  const char* adType;   // "ad_type"
  const char* text;     // "format"
};
constexpr FormatWords kFormats[] = {
    {PlexaFormat::Banner, PlexaAdsPluginLibrary::kBannerClass, "Banner", "Banner", "BANNER"},
    {PlexaFormat::Interstitial, PlexaAdsPluginLibrary::kInterstitialClass, "Interstitial", "Interstitial", "INTER"},
    {PlexaFormat::NativeInterstitial, PlexaAdsPluginLibrary::kNativeInterstitialClass, "NativeInterstitial",
     "NativeInterstitial", "NATIVE"},
    {PlexaFormat::Rewarded, PlexaAdsPluginLibrary::kRewardedClass, "Rewarded", "Rewarded", "REWARDED"},
};
// The table has a row for each of the four formats, so the interstitial fallback is reached only
// by a value outside the enum.
const FormatWords& WordsOf(PlexaFormat format) {
  for (const auto& words : kFormats)
    if (words.format == format) return words;
  return kFormats[1];
}

// ---- process-wide test state ----------------------------------------------------------------

class PluginCore;

struct Shared {
  std::mutex mutex;
  Settings settings;
  std::vector<PlexaAdsPluginLibrary::Call> calls;
  int constructed = 0;
  // Weak, so this entry does not keep a core alive; once nothing else holds the core, Newest gives
  // null.
  std::weak_ptr<PluginCore> newest;
};

Shared& GetShared() {
  static Shared* shared = new Shared();  // never destroyed: plug-in threads may outlive static teardown
  return *shared;
}

// Hands out a copy, so a caller works from one consistent set and does not hold the mutex while
// acting on it.
Settings SettingsNow() {
  Shared& shared = GetShared();
  std::lock_guard lock(shared.mutex);
  return shared.settings;
}

// The plug-in's methods call this before MaybeThrow, so a call scripted to raise still appears in
// the list. The thread name shows which thread the call came on.
void Record(std::string method, std::vector<std::string> args) {
  Shared& shared = GetShared();
  std::lock_guard lock(shared.mutex);
  shared.calls.push_back({std::move(method), std::move(args), engine::CurrentThread::Name()});
}

// A Java method set to raise.
void MaybeThrow(std::string_view method) {
  const Settings settings = SettingsNow();
  if (settings.throwing.contains(method)) {
    throw JavaException("java.lang.IllegalStateException", std::string(method) + " failed (scripted)");
  }
}

// The main thread's side of the plug-in: the load latencies on the frame clock. Touched on the
// main thread only; a reset cancels what is pending.
struct MainSide {
  engine::TimerOwner timers;
};
MainSide& GetMainSide() {
  static MainSide side;
  return side;
}

// ---- threads --------------------------------------------------------------------------------

// A named Java-side thread running posted work in order. Its state is shared with the thread,
// so the last owner may let it go from inside its own work.
class Worker {
 public:
  // The thread holds its own shared_ptr to State and not the Worker, so queue and mutex stay valid
  // when the Worker goes first and the thread runs on detached.
  explicit Worker(std::string name) : _state(std::make_shared<State>()) {
    _state->thread = std::thread([state = _state, name = std::move(name)] { Run(*state, name); });
  }
  // Work already running finishes; work still queued is dropped.
  ~Worker() {
    {
      std::lock_guard lock(_state->mutex);
      _state->stopping = true;
    }
    _state->signal.notify_all();
    // A thread cannot join itself. This branch is taken when the running work releases the last
    // owner of the Worker: the thread is detached and leaves its loop once that work returns.
    if (_state->thread.get_id() == std::this_thread::get_id()) {
      _state->thread.detach();
    } else if (_state->thread.joinable()) {
      _state->thread.join();
    }
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  void Post(std::function<void()> work) {
    {
      std::lock_guard lock(_state->mutex);
      // After the stop, posted work is dropped and the caller gets no sign of it.
      if (_state->stopping) return;
      _state->queue.push_back(std::move(work));
    }
    // The thread and the callers of WaitIdle wait on the same condition variable. notify_one could
    // wake one of those callers instead of the thread and leave the work lying.
    _state->signal.notify_all();
  }
  // True when it had nothing to do; otherwise waits until it has run everything posted so far.
  bool WaitIdle() {
    std::unique_lock lock(_state->mutex);
    // Taken before the wait, because Flush needs to know whether the thread had work at this
    // moment: that work may have posted more to another thread.
    const bool idle = _state->queue.empty() && !_state->busy;
    // Call this from another thread. On the worker's own thread busy stays true until the current
    // work returns, so the wait would not end.
    _state->signal.wait(lock, [&] { return _state->stopping || (_state->queue.empty() && !_state->busy); });
    return idle;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable signal;
    std::deque<std::function<void()>> queue;
    bool busy = false;
    bool stopping = false;
    std::thread thread;
  };

  // The thread's body. It stays attached to the Java VM from start to end, since the posted work
  // calls Java handlers.
  static void Run(State& state, const std::string& name) {
    engine::CurrentThread::SetName(name);
    native::JavaVm::AttachCurrentThread();
    while (true) {
      std::function<void()> work;
      {
        std::unique_lock lock(state.mutex);
        state.signal.wait(lock, [&] { return state.stopping || !state.queue.empty(); });
        // The stop wins over a filled queue, so waiting work is dropped instead of run.
        if (state.stopping) break;
        work = std::move(state.queue.front());
        state.queue.pop_front();
        // Set under the same lock as the pop. Otherwise WaitIdle could look in between, see an
        // empty queue and report idle with work still in hand.
        state.busy = true;
      }
      // Runs with the lock released, so the work may itself post to this worker. A standard
      // exception is logged and the loop goes on with the next item.
      try {
        work();
      } catch (const std::exception& e) {
        engine::Log::Warning(std::string("[PlexaAds] ") + name + ": " + e.what());
      }
      {
        std::lock_guard lock(state.mutex);
        state.busy = false;
      }
      state.signal.notify_all();
    }
    {
      std::lock_guard lock(state.mutex);
      // Releases what the dropped work captured, such as a shared_ptr to the core, which would
      // otherwise last as long as State.
      state.queue.clear();
    }
    state.signal.notify_all();
    native::JavaVm::DetachCurrentThread();
  }

  std::shared_ptr<State> _state;
};

// ---- the Java-side objects ------------------------------------------------------------------

struct ResponseObject : JavaState {
  // Copied from the initialize call being answered, so answers to several calls can be told apart.
  int32_t callId = 0;
  bool success = false;
  std::optional<std::string> message;
  JavaValue result;
  // Set on failed answers; a successful one leaves this, message and errorDetails empty.
  std::optional<std::string> errorCode;
  JavaValue errorDetails;
};

struct ShowRequestObject : JavaState {
  ShowRequestObject(PlexaFormat f, std::string p) : format(f), placement(std::move(p)) {}
  // The format the request was built for; Show refuses it for another one.
  PlexaFormat format;
  std::string placement;
};

// What the plug-in knows of one ad it serves, copied out for the reports.
struct AdInfo {
  int64_t engineId = 0;
  PlexaFormat format = PlexaFormat::Interstitial;
  std::string platform;
  std::string unitId;
  std::string placement;
  ServedAd served;
};

// The map that goes with the relay's events for a loaded ad. Placement and creative_id are left
// out when empty, so a reader must expect them to be absent.
JavaValue AdMap(const AdInfo& ad) {
  const FormatWords& words = WordsOf(ad.format);
  std::vector<std::pair<JavaValue, JavaValue>> entries = {
      {"engine_id", jdk::Box(ad.engineId)},
      {"ad_type", words.adType},
      {"ad_platform", ad.platform},
      {"revenue", jdk::Box(ad.served.revenue)},
      {"ad_unit_id", ad.unitId},
      {"format", words.text},
      {"waterfall_name", ad.served.waterfall},
      {"network_name", ad.served.network},
      {"network_placement", ad.served.networkPlacement},
  };
  if (!ad.placement.empty()) entries.emplace_back("placement", ad.placement);
  if (!ad.served.creativeId.empty()) entries.emplace_back("creative_id", ad.served.creativeId);
  return jdk::NewHashMap(entries);
}

JavaValue ErrorMap(int32_t code, const std::string& message, const std::string& waterfall) {
  return jdk::NewHashMap({{"error_code", jdk::Box(code)}, {"message", message}, {"waterfall_name", waterfall}});
}

// Differs from AdMap in shape: the id goes under engineId, and code and message sit in a nested
// error map. The waterfall name appears at both levels.
JavaValue LoadFailedMap(const AdInfo& ad, int32_t code, const std::string& message) {
  return jdk::NewHashMap({{"engineId", jdk::Box(ad.engineId)},
                          {"ad_platform", ad.platform},
                          {"ad_type", WordsOf(ad.format).adType},
                          {"ad_unit_id", ad.unitId},
                          {"waterfall_name", ad.served.waterfall},
                          {"error", ErrorMap(code, message, ad.served.waterfall)}});
}

// For the analytics handler. Unlike AdMap it carries the placement even when that is empty.
JavaValue ImpressionEvent(const AdInfo& ad) {
  return jdk::NewHashMap({{"engine_id", jdk::Box(ad.engineId)},
                          {"ad_type", WordsOf(ad.format).adType},
                          {"ad_unit_id", ad.unitId},
                          {"network_name", ad.served.network},
                          {"revenue", jdk::Box(ad.served.revenue)},
                          {"placement", ad.placement}});
}

class PluginCore : public std::enable_shared_from_this<PluginCore> {
 public:
  // Starts the answering thread and at least one reporter: a setting of 0 still gives one. Deliver
  // takes a modulo by the number of reporters, so the list must not be empty while the core runs.
  explicit PluginCore(int reportThreads) : _answers(std::make_unique<Worker>(PlexaAdsPluginLibrary::kAnswerThread)) {
    const int count = std::max(1, reportThreads);
    for (int i = 0; i < count; ++i) _reporters.push_back(std::make_unique<Worker>(PlexaAdsPluginLibrary::kReportThread));
  }

  // Stops the threads (work not yet run is dropped) and takes the ads off the screen.
  void Shutdown() {
    std::vector<engine::Ref<engine::GameObject>> views;
    std::unique_ptr<Worker> answers;
    std::vector<std::unique_ptr<Worker>> reporters;
    {
      std::lock_guard lock(_mutex);
      for (auto& [id, unit] : _units)
        if (!unit.view.IsEmpty()) views.push_back(unit.view);
      _units.clear();
      _relay = JavaObject();
      _analytics = JavaObject();
      _request = JavaObject();
      // Moved out under the lock, but destroyed, and so joined, at the end of the function when
      // the lock is released. Joining with _mutex held would deadlock with work that waits for it.
      // From here on PostAnswer and Deliver find no thread and drop what they are given.
      answers = std::move(_answers);
      reporters = std::move(_reporters);
      _reporters.clear();
    }
    RemoveViews(std::move(views));
  }

  // ---- plug-in-wide ----

  void Initialize(int32_t callId, const std::string& profileJson, const JavaObject& request, const JavaObject& relay,
                  const JavaObject& analytics) {
    // The caller gets no direct result: the outcome arrives as onResponse from the answering
    // thread. With the Late setting it waits for ReleaseHeld, and with None it does not come.
    Record("initialize", {std::to_string(callId), "<profile json, " + std::to_string(profileJson.size()) + " chars>"});
    MaybeThrow("initialize");
    const Settings settings = SettingsNow();
    std::optional<std::string> profileError;
    Profile profile;
    try {
      const engine::Json json = engine::Json::parse(profileJson);
      if (!json.is_object()) throw std::invalid_argument("not an object");
      if (json.contains("ad_platforms") && json["ad_platforms"].is_array()) {
        // Entries that are not integers or have no name are skipped and do not spoil the profile:
        // [4, 99, "x"] leaves just MAX.
        for (const auto& number : json["ad_platforms"])
          if (number.is_number_integer())
            if (auto name = PlatformName(number.get<int64_t>())) profile.platforms.push_back(*name);
      }
      profile.debugMode = json.value("debug_mode", false);
      profile.forceLoadFailed = json.value("force_load_failed", false);
    } catch (const std::exception&) {
      // The text holds the deployment's keys: the answer never echoes it.
      profileError = "The profile JSON cannot be read";
    }
    {
      std::lock_guard lock(_mutex);
      // The handlers are stored even when the profile was unreadable, because the INVALID_PROFILE
      // answer needs _request to reach the caller. The profile read earlier then stays in force.
      _request = request;
      _relay = relay;
      _analytics = analytics;
      if (!profileError) _profile = profile;
    }
    auto self = shared_from_this();
    if (profileError) {
      Answer(callId, false, JavaValue(), "INVALID_PROFILE", *profileError);
      return;
    }
    // The scripted outcomes. False is still a successful answer, carrying the value false; Failure
    // is an unsuccessful one; NotBoolean succeeds with a string where True and False send a
    // boolean.
    switch (settings.initAnswer) {
      case InitAnswer::True:
      case InitAnswer::False: {
        const bool ok = settings.initAnswer == InitAnswer::True;
        PostAnswer([self, callId, ok] { self->SendInitialized(callId, ok); });
        break;
      }
      case InitAnswer::Failure:
        Answer(callId, false, JavaValue(), "INIT_FAILED", "PlexaAds initialization failed");
        break;
      case InitAnswer::NotBoolean: Answer(callId, true, JavaValue("ready"), {}, {}); break;
      case InitAnswer::Late: {
        std::lock_guard lock(_mutex);
        _held.push_back(callId);
        break;
      }
      case InitAnswer::None: break;
    }
  }

  int HeldCount() {
    std::lock_guard lock(_mutex);
    return static_cast<int>(_held.size());
  }

  // Answers the held calls with true, in the order they came. The list is swapped out first
  // because PostAnswer locks _mutex itself.
  void ReleaseHeld() {
    std::vector<int32_t> held;
    {
      std::lock_guard lock(_mutex);
      held.swap(_held);
    }
    auto self = shared_from_this();
    for (int32_t callId : held) PostAnswer([self, callId] { self->SendInitialized(callId, true); });
  }

  bool IsTablet() {
    Record("isTablet", {});
    MaybeThrow("isTablet");
    return engine::DeviceInfo::Instance().IsTablet();
  }
  void AfterAcceptPrivacy() {
    Record("afterAcceptPrivacy", {});
    MaybeThrow("afterAcceptPrivacy");
  }
  // Loaded units fall back to idle and need a new load; units that are loading or on screen keep
  // their state.
  void ClearEngineCaches() {
    Record("clearEngineCaches", {});
    MaybeThrow("clearEngineCaches");
    std::lock_guard lock(_mutex);
    for (auto& [id, unit] : _units) {
      if (unit.state == kStateLoaded) unit.state = kStateIdle;
    }
  }
  void OpenDebugger(const std::string& platform) {
    Record("openDebugger", {platform});
    MaybeThrow("openDebugger");
    engine::Log::Info("[PlexaAds] mediation debugger for " + platform);
  }
  void UpdateOrientation(int32_t orientation) {
    Record("updateOrientation", {std::to_string(orientation)});
    MaybeThrow("updateOrientation");
  }
  void UpdateUid2Token(const std::string& token) {
    // The token is a secret: its length is all the record keeps.
    Record("updateUid2Token", {"<" + std::to_string(token.size()) + " chars>"});
    MaybeThrow("updateUid2Token");
  }
  void AxonTrackEvent(const std::string& name, const std::optional<std::string>& json) {
    Record("axonTrackEvent", {name, json.value_or("null")});
    MaybeThrow("axonTrackEvent");
  }

  // ---- per format ----

  int64_t Create(PlexaFormat format, const std::string& configJson) {
    const FormatWords& words = WordsOf(format);
    Record(std::string("create") + words.word + "Ad", {configJson});
    MaybeThrow(std::string("create") + words.word + "Ad");
    const Settings settings = SettingsNow();
    Unit unit;
    unit.format = format;
    try {
      const engine::Json json = engine::Json::parse(configJson);
      const engine::Json& config = json.at("config");
      // A number without a name becomes an empty platform, which no profile lists, so the profile
      // check below refuses it.
      unit.platform = PlatformName(config.at("ad_platform").get<int64_t>()).value_or("");
      unit.unitId = config.value("ad_unit_id", std::string());
    } catch (const std::exception&) {
      engine::Log::Warning(std::string("[PlexaAds] create") + words.word + "Ad: the engine configuration cannot be read");
      // With createResult set, an unreadable configuration does not stop the creation: the unit
      // keeps whatever was read before the error.
      if (!settings.createResult) return -1;
    }
    std::lock_guard lock(_mutex);
    if (!settings.createResult) {
      const bool runs = std::find(_profile.platforms.begin(), _profile.platforms.end(), unit.platform) !=
                        _profile.platforms.end();
      // Without a scripted result, initialize must have been answered with true and the profile
      // must name the unit's platform.
      if (!_initialized || !runs) {
        engine::Log::Warning(std::string("[PlexaAds] create") + words.word + "Ad: " +
                             (_initialized ? "the profile does not run platform " + unit.platform
                                           : std::string("the plug-in is not initialised")));
        return -1;
      }
    }
    // value_or evaluates its argument in any case, so _lastId advances for a scripted id too. The
    // first unscripted id is 1; after one scripted create the next unscripted id is 2.
    const int64_t id = settings.createResult.value_or(++_lastId);
    // -1 stands for no ad, so a scripted -1 stores nothing. A scripted id that is already in use
    // replaces the unit held under it.
    if (id != -1) _units[id] = std::move(unit);
    return id;
  }

  // Makes the one step from none to idle. Repeating it later changes nothing, and an unknown id or
  // one of another format is ignored.
  void InitializeUnit(PlexaFormat format, int64_t id) {
    Record(std::string("initialize") + WordsOf(format).word + "Ad", {std::to_string(id)});
    MaybeThrow(std::string("initialize") + WordsOf(format).word + "Ad");
    std::lock_guard lock(_mutex);
    if (Unit* unit = Find(format, id); unit && unit->state == kStateNone) unit->state = kStateIdle;
  }

  // True means that a load is under way or the ad is already there; the outcome comes as
  // onAdLoaded or onAdLoadFailed. A unit that is not yet initialised, or is on screen, gives
  // false.
  bool Load(PlexaFormat format, int64_t id) {
    Record(std::string("load") + WordsOf(format).word + "Ad", {std::to_string(id)});
    MaybeThrow(std::string("load") + WordsOf(format).word + "Ad");
    AdRequest request;
    {
      std::lock_guard lock(_mutex);
      Unit* unit = Find(format, id);
      if (!unit) return false;
      if (unit->state == kStateLoading || unit->state == kStateLoaded) return true;
      if (unit->state != kStateIdle && unit->state != kStateHidden) return false;
      // Set under the lock before anything is posted, so a second Load in the meantime returns
      // true without starting another.
      unit->state = kStateLoading;
      request = {format, unit->platform, unit->unitId};
    }
    // Weak, so a load waiting for its latency does not keep the core alive.
    std::weak_ptr<PluginCore> weak = weak_from_this();
    if (engine::Engine* engine = engine::Engine::TryCurrent()) {
      engine->PostToMain([weak, id, request] {
        if (!weak.lock()) return;
        const ServedAd served = Serve(request);
        GetMainSide().timers.After(
            served.latency,
            [weak, id, served] {
              if (auto self = weak.lock()) self->FinishLoad(id, served);
            },
            engine::TimeKind::Unscaled);
      });
    } else {
      // No frame clock to wait on: the load is answered at once.
      FinishLoad(id, Serve(request));
    }
    return true;
  }

  // True means the show was accepted, not that the ad is visible: Present runs later on the main
  // thread, and a scripted display failure returns true as well.
  bool Show(PlexaFormat format, int64_t id, const JavaObject& requestObject) {
    const FormatWords& words = WordsOf(format);
    Record(std::string("show") + words.word + "Ad", {std::to_string(id)});
    MaybeThrow(std::string("show") + words.word + "Ad");
    std::string placement;
    // A null request is allowed and leaves the placement empty. A request for another format
    // raises before any state has changed.
    if (!requestObject.IsNull()) {
      auto request = requestObject.StateAs<ShowRequestObject>();
      if (!request || request->format != format) {
        throw JavaException("java.lang.IllegalArgumentException", std::string("not a ") + words.word + " show request");
      }
      placement = request->placement;
    }
    engine::Engine* engine = engine::Engine::TryCurrent();
    AdInfo ad;
    {
      std::lock_guard lock(_mutex);
      Unit* unit = Find(format, id);
      if (!unit || unit->state != kStateLoaded || !engine) return false;
      if (format != PlexaFormat::Banner && _fullScreen) return false;  // one full-screen ad at a time
      unit->placement = placement;
      ad = InfoOf(id, *unit);
      if (format == PlexaFormat::Banner) {
        unit->state = kStateActive;
      } else if (unit->served.showFails) {
        unit->state = kStateIdle;  // the ad is spent
      } else {
        // State and slot are taken here and not in Present, so a second show asked for before the
        // main thread gets there is already refused.
        unit->state = kStateShowing;
        _fullScreen = id;
      }
    }
    // The scripted failure applies to the full-screen formats; a banner goes on to Present
    // regardless.
    if (format != PlexaFormat::Banner && ad.served.showFails) {
      Relay("onAdDisplayFailed", [ad] {
        return std::vector<JavaValue>{AdMap(ad), ErrorMap(kDisplayFailure, "The ad failed to display", ad.served.waterfall)};
      });
      return true;
    }
    std::weak_ptr<PluginCore> weak = weak_from_this();
    engine->PostToMain([weak, ad] {
      if (auto self = weak.lock()) self->Present(ad);
    });
    return true;
  }

  bool HideBanner(int64_t id) {
    Record("hideBannerAd", {std::to_string(id)});
    MaybeThrow("hideBannerAd");
    engine::Ref<engine::GameObject> view;
    {
      std::lock_guard lock(_mutex);
      Unit* unit = Find(PlexaFormat::Banner, id);
      if (!unit || unit->state != kStateActive) return false;
      unit->state = kStateHidden;
      // The unit gives up its view, so a later Destroy has nothing left to remove.
      view = std::exchange(unit->view, {});
    }
    RemoveViews({view});
    return true;
  }

  // An unknown id, or one of another format, reads as none, the same as a unit not yet
  // initialised.
  std::string State(PlexaFormat format, int64_t id) {
    Record(std::string("get") + WordsOf(format).word + "AdState", {std::to_string(id)});
    MaybeThrow(std::string("get") + WordsOf(format).word + "AdState");
    std::lock_guard lock(_mutex);
    const Unit* unit = Find(format, id);
    return unit ? unit->state : kStateNone;
  }

  bool Destroy(PlexaFormat format, int64_t id) {
    Record(std::string("destroy") + WordsOf(format).word + "Ad", {std::to_string(id)});
    MaybeThrow(std::string("destroy") + WordsOf(format).word + "Ad");
    engine::Ref<engine::GameObject> view;
    {
      std::lock_guard lock(_mutex);
      auto it = _units.find(id);
      if (it == _units.end() || it->second.format != format) return false;
      view = it->second.view;
      // The slot must be freed here, since Closed returns early once the unit is gone and
      // full-screen shows would stay refused.
      if (_fullScreen == id) _fullScreen.reset();
      // A load or show still pending finds no unit under this id and ends without a report.
      _units.erase(it);
    }
    RemoveViews({view});
    return true;
  }

  // ---- test controls ----

  void Report(std::string method, std::vector<JavaValue> args) {
    // The name onEvent belongs to the analytics handler; other names go to the relay handler as
    // given.
    if (method == "onEvent") {
      Deliver(
          [](PluginCore& core) {
            std::lock_guard lock(core._mutex);
            return core._analytics;
          },
          std::move(method), [args] { return args; });
    } else {
      Relay(std::move(method), [args] { return args; });
    }
  }

  // Not while another thread shuts the plug-in down.
  void Flush() {
    // Work may hand on more work (an answer, then its event): until every thread was idle at once.
    for (int round = 0; round < 100; ++round) {
      // A first round may wait for an answer whose work posts an event, and the next round then
      // waits for that event. The loop ends with the first round in which no thread had anything
      // to do, or after 100 rounds.
      bool idle = !_answers || _answers->WaitIdle();
      // WaitIdle stands on the left of && so that it runs for each reporter, even when an earlier
      // thread was busy.
      for (auto& reporter : _reporters) idle = reporter->WaitIdle() && idle;
      if (idle) return;
    }
  }

  // For tests: unlike State it records no call, raises nothing and needs no format.
  std::string StateOf(int64_t id) {
    std::lock_guard lock(_mutex);
    auto it = _units.find(id);
    return it == _units.end() ? kStateNone : it->second.state;
  }
  std::string PlacementOf(int64_t id) {
    std::lock_guard lock(_mutex);
    auto it = _units.find(id);
    return it == _units.end() ? std::string() : it->second.placement;
  }

 private:
  // What initialize read from the profile JSON. Before that the platform list is empty, so Create
  // refuses unless its result is scripted.
  struct Profile {
    std::vector<std::string> platforms;
    bool debugMode = false;
    bool forceLoadFailed = false;
  };
  struct Unit {
    PlexaFormat format = PlexaFormat::Interstitial;
    std::string platform;
    std::string unitId;
    std::string state = kStateNone;
    std::string placement;
    ServedAd served;
    engine::Ref<engine::GameObject> view;  // its card or banner, while on screen (main thread)
  };

  // Call with _mutex held. The pointer leads into _units and stays valid until that entry is
  // erased.
  Unit* Find(PlexaFormat format, int64_t id) {
    auto it = _units.find(id);
    return it == _units.end() || it->second.format != format ? nullptr : &it->second;
  }
  static AdInfo InfoOf(int64_t id, const Unit& unit) {
    return AdInfo{id, unit.format, unit.platform, unit.unitId, unit.placement, unit.served};
  }

  // Builds the response on the answering thread. It leaves _initialized as it was; SendInitialized
  // is the one that sets it.
  void Answer(int32_t callId, bool success, JavaValue result, std::optional<std::string> errorCode,
              std::optional<std::string> message) {
    auto self = shared_from_this();
    PostAnswer([self, callId, success, result = std::move(result), errorCode = std::move(errorCode),
                    message = std::move(message)] {
      auto response = std::make_shared<ResponseObject>();
      response->callId = callId;
      response->success = success;
      response->result = result;
      response->errorCode = errorCode;
      response->message = message;
      if (!success) response->errorDetails = jdk::NewHashMap({{"stage", "initialize"}});
      self->SendResponse(response);
    });
  }

  // On the answering thread.
  void SendInitialized(int32_t callId, bool ok) {
    Profile profile;
    {
      std::lock_guard lock(_mutex);
      // Set before the response goes out, so a handler that creates an ad from within onResponse
      // already passes Create's check.
      _initialized = ok;
      profile = _profile;
    }
    auto response = std::make_shared<ResponseObject>();
    response->callId = callId;
    response->success = true;
    response->result = jdk::Box(ok);
    SendResponse(response);
    // A false answer ends here. After a true one the analytics event is queued once the response
    // call has returned.
    if (!ok) return;
    std::string platforms;
    // Joins the names with commas: platforms 4 and 11 give "MAX,TEST".
    for (const auto& name : profile.platforms) platforms += (platforms.empty() ? "" : ",") + name;
    Deliver(
        [](PluginCore& core) {
          std::lock_guard lock(core._mutex);
          return core._analytics;
        },
        "onEvent", [platforms, debug = profile.debugMode] {
          return std::vector<JavaValue>{
              JavaValue("plexa_sdk_initialized"),
              jdk::NewHashMap({{"platforms", platforms}, {"debug_mode", jdk::Box(debug)}})};
        });
  }

  // The handler is copied out and called with the lock released, because it may call back into the
  // plug-in, whose methods lock _mutex.
  void SendResponse(const std::shared_ptr<ResponseObject>& response) {
    JavaObject handler;
    {
      std::lock_guard lock(_mutex);
      handler = _request;
    }
    if (handler.IsNull()) return;
    const JavaObject object = JavaClass::Find(PlexaAdsPluginLibrary::kResponseClass).Wrap(response);
    Call(handler, "onResponse", {object});
  }

  // A relay event handler call, from a reporting thread.
  void Relay(std::string method, std::function<std::vector<JavaValue>()> args) {
    Deliver(
        [](PluginCore& core) {
          std::lock_guard lock(core._mutex);
          return core._relay;
        },
        std::move(method), std::move(args));
  }

  // Queues one handler call on a reporter. The handler is looked up when the work runs, so events
  // still queued go to the handler of a later initialize, and to none after Shutdown. args runs
  // there too, which means the maps are built on the reporting thread.
  void Deliver(std::function<JavaObject(PluginCore&)> handlerOf, std::string method,
               std::function<std::vector<JavaValue>()> args) {
    auto self = shared_from_this();
    std::lock_guard lock(_mutex);
    if (_reporters.empty()) return;  // shut down
    // Reporters take turns: with two of them, events go to 0, 1, 0, 1. Order holds within one
    // thread but not between threads, so only a single reporter delivers in posting order.
    Worker& reporter = *_reporters[_nextReporter++ % _reporters.size()];
    // The lock order is _mutex first, then the worker's. The worker runs its work with its own
    // lock released, so handlerOf can take _mutex there.
    reporter.Post([self, handlerOf = std::move(handlerOf), method = std::move(method), args = std::move(args)] {
      const JavaObject handler = handlerOf(*self);
      if (!handler.IsNull()) self->Call(handler, method, args());
    });
  }

  // A single thread takes the answers, so they go out in posting order.
  void PostAnswer(std::function<void()> work) {
    std::lock_guard lock(_mutex);
    if (_answers) _answers->Post(std::move(work));
  }

  // A handler's failure stays on the plug-in's side: logged, and the plug-in goes on.
  static void Call(const JavaObject& handler, const std::string& method, std::vector<JavaValue> args) {
    try {
      handler.CallWith(method, std::move(args));
    } catch (const std::exception& e) {
      engine::Log::Warning("[PlexaAds] the handler's " + method + " raised into the plug-in: " + e.what());
      // Listed among the recorded calls as "<raised>", with the method and the error text, so
      // Calls shows it too.
      Shared& shared = GetShared();
      std::lock_guard lock(shared.mutex);
      shared.calls.push_back({"<raised>", {method, e.what()}, engine::CurrentThread::Name()});
    }
  }

  void FinishLoad(int64_t id, ServedAd served) {
    AdInfo ad;
    bool filled = false;
    {
      std::lock_guard lock(_mutex);
      auto it = _units.find(id);
      if (it == _units.end() || it->second.state != kStateLoading) return;  // destroyed or cleared meanwhile
      Unit& unit = it->second;
      filled = served.filled && !_profile.forceLoadFailed;
      // A fill that the profile forces to fail gets -5001; a no-fill from the supply comes through
      // with its own 204.
      if (!filled && served.filled) {
        served.filled = false;
        served.errorCode = kForcedFailure;
        served.errorMessage = "Load failed (forced by the profile)";
      }
      unit.served = served;
      // After a failure the unit is idle, from which Load accepts it again.
      unit.state = filled ? kStateLoaded : kStateIdle;
      // Copied under the lock, because the unit may be destroyed before a reporter builds the map
      // from it.
      ad = InfoOf(id, unit);
    }
    if (filled) {
      Relay("onAdLoaded", [ad] { return std::vector<JavaValue>{AdMap(ad)}; });
    } else {
      Relay("onAdLoadFailed", [ad] {
        return std::vector<JavaValue>{LoadFailedMap(ad, ad.served.errorCode, ad.served.errorMessage)};
      });
    }
  }

  // On the main thread: the ad goes on screen, then the plug-in reports its impression.
  void Present(const AdInfo& ad) {
    // The card's callbacks hold the core weakly: an open card does not keep it alive, and a tap or
    // close after its end does nothing.
    std::weak_ptr<PluginCore> weak = weak_from_this();
    engine::GameObject* view = nullptr;
    if (ad.format == PlexaFormat::Banner) {
      view = adnetwork::TestAdBanner::Open(PlexaAdsPluginLibrary::kBannerScreen,
                                           std::string(PlexaAdsPluginLibrary::kMark) + " banner");
    } else {
      adnetwork::TestAdCardContent content;
      content.objectName = PlexaAdsPluginLibrary::kAdScreen;
      content.headline = PlexaAdsPluginLibrary::kMark;
      content.rewarded = ad.format == PlexaFormat::Rewarded;
      content.duration = ad.served.duration;
      if (ad.format == PlexaFormat::NativeInterstitial) {
        content.lines = {{"AdTitle", ad.served.title, 40}, {"Body", ad.served.body, 26}};
        content.action = ad.served.callToAction;
      } else {
        content.lines = {{"Placement", ad.placement, 32}, {"Source", ad.served.network + " / " + ad.unitId, 26}};
      }
      const int64_t id = ad.engineId;
      auto click = [weak, id] {
        if (auto self = weak.lock()) self->Clicked(id);
      };
      adnetwork::TestAdCard::Callbacks callbacks;
      callbacks.onClose = [weak, id] {
        if (auto self = weak.lock()) self->Closed(id);
      };
      // The native format is clicked through its action button, the others by a tap on the card.
      if (ad.format == PlexaFormat::NativeInterstitial) {
        callbacks.onAction = click;
      } else {
        callbacks.onTap = click;
      }
      view = adnetwork::TestAdCard::Open(std::move(content), std::move(callbacks))->GetGameObject();
    }
    {
      std::lock_guard lock(_mutex);
      auto it = _units.find(ad.engineId);
      if (it == _units.end()) {
        engine::Destroy(view);  // destroyed before it reached the screen
        return;
      }
      it->second.view = engine::Ref<engine::GameObject>(view);
    }
    // A banner sends no onAdDisplayed, but it reports revenue and the analytics impression as the
    // full-screen formats do.
    if (ad.format != PlexaFormat::Banner) Relay("onAdDisplayed", [ad] { return std::vector<JavaValue>{AdMap(ad)}; });
    Relay("onAdRevenuePaid", [ad] { return std::vector<JavaValue>{AdMap(ad)}; });
    Deliver(
        [](PluginCore& core) {
          std::lock_guard lock(core._mutex);
          return core._analytics;
        },
        "onEvent", [ad] { return std::vector<JavaValue>{JavaValue("plexa_ad_impression"), ImpressionEvent(ad)}; });
  }

  // On the main thread: the card's close button.
  void Closed(int64_t id) {
    AdInfo ad;
    bool watched = false;
    {
      std::lock_guard lock(_mutex);
      auto it = _units.find(id);
      if (it == _units.end()) return;
      Unit& unit = it->second;
      engine::GameObject* root = unit.view.Get();
      auto* card = root ? root->GetComponent<adnetwork::TestAdCard>() : nullptr;
      // Read before the card is removed. A view that is already gone counts as not watched, so no
      // reward follows.
      watched = card && card->Watched();
      if (card) card->Remove();
      unit.view = {};
      unit.state = kStateHidden;
      if (_fullScreen == id) _fullScreen.reset();
      ad = InfoOf(id, unit);
    }
    // The reward is queued ahead of onAdHidden. A rewarded ad closed before it counts as watched
    // reports onAdHidden alone.
    if (ad.format == PlexaFormat::Rewarded && watched) {
      Relay("onUserRewarded", [ad] {
        return std::vector<JavaValue>{AdMap(ad), jdk::NewHashMap({{"reward_amount", jdk::Box(kRewardAmount)}})};
      });
    }
    Relay("onAdHidden", [ad] { return std::vector<JavaValue>{AdMap(ad)}; });
  }

  // Leaves the unit's state alone, so several taps give several events.
  void Clicked(int64_t id) {
    AdInfo ad;
    {
      std::lock_guard lock(_mutex);
      auto it = _units.find(id);
      if (it == _units.end()) return;
      ad = InfoOf(id, it->second);
    }
    Relay("onAdClicked", [ad] { return std::vector<JavaValue>{AdMap(ad)}; });
  }

  // Views live on the main thread: removed there.
  static void RemoveViews(std::vector<engine::Ref<engine::GameObject>> views) {
    // Callers may pass the view of a unit that had nothing on screen; such empty entries are
    // dropped here.
    views.erase(std::remove_if(views.begin(), views.end(), [](const auto& view) { return view.IsEmpty(); }), views.end());
    if (views.empty()) return;
    auto remove = [views] {
      for (const auto& view : views) {
        engine::GameObject* root = view.Get();
        // The object may have gone between posting and running.
        if (!root) continue;
        // A full-screen ad is removed through its card; a banner's root has no such component and
        // is destroyed directly.
        if (auto* card = root->GetComponent<adnetwork::TestAdCard>()) {
          card->Remove();
        } else {
          engine::Destroy(root);
        }
      }
    };
    engine::Engine* engine = engine::Engine::TryCurrent();
    if (!engine) return;
    if (engine->IsMainThread()) {
      remove();
    } else {
      engine->PostToMain(remove);
    }
  }

  // Guards the fields below. It is not recursive, so helpers that lock it themselves, such as
  // Deliver and PostAnswer, are called after it has been released.
  std::mutex _mutex;
  JavaObject _request;
  JavaObject _relay;
  JavaObject _analytics;
  Profile _profile;
  bool _initialized = false;
  // The callIds of initialize calls under the Late setting, in order of arrival.
  std::vector<int32_t> _held;
  std::map<int64_t, Unit> _units;
  int64_t _lastId = 0;
  // The full-screen ad accepted and not yet closed or destroyed; empty when another may show.
  // Banners do not take it.
  std::optional<int64_t> _fullScreen;
  std::unique_ptr<Worker> _answers;
  std::vector<std::unique_ptr<Worker>> _reporters;
  std::size_t _nextReporter = 0;
};

struct PluginObject : JavaState {
  explicit PluginObject(std::shared_ptr<PluginCore> c) : core(std::move(c)) {}
  // The end of the Java object has to stop the core explicitly. Queued work holds a shared_ptr to
  // the core and the core owns the workers, so the two could otherwise keep each other alive.
  ~PluginObject() override { core->Shutdown(); }
  std::shared_ptr<PluginCore> core;
};

// Gives the core behind a Java plug-in object and raises for null or an object of another class.
// The reference is good only while that plug-in object lives.
PluginCore& CoreOf(const JavaObject& plugin) {
  if (plugin.IsNull()) throw JavaException("java.lang.NullPointerException", "plugin is null");
  auto object = plugin.StateAs<PluginObject>();
  if (!object) throw JavaException("java.lang.IllegalArgumentException", "not a PlexaAdsPlugin");
  return *object->core;
}

std::shared_ptr<PluginCore> Newest() {
  Shared& shared = GetShared();
  std::lock_guard lock(shared.mutex);
  return shared.newest.lock();
}

// For Rewarded this makes createRewardedAd, loadRewardedAd and so on. The methods are static on
// the Java side, so the plug-in object comes as the first argument.
void RegisterFormat(PlexaFormat format) {
  const FormatWords& words = WordsOf(format);
  const std::string word = words.word;
  JavaClassBuilder<> builder(words.className);
  builder
      .StaticMethod("create" + word + "Ad",
                    [format](const JavaObject& plugin, const std::string& json) {
                      return CoreOf(plugin).Create(format, json);
                    })
      .StaticMethod("initialize" + word + "Ad",
                    [format](const JavaObject& plugin, int64_t id) { CoreOf(plugin).InitializeUnit(format, id); })
      .StaticMethod("load" + word + "Ad",
                    [format](const JavaObject& plugin, int64_t id) { return CoreOf(plugin).Load(format, id); })
      .StaticMethod("show" + word + "Ad",
                    [format](const JavaObject& plugin, int64_t id, const JavaObject& request) {
                      return CoreOf(plugin).Show(format, id, request);
                    })
      .StaticMethod("get" + word + "AdState",
                    [format](const JavaObject& plugin, int64_t id) { return CoreOf(plugin).State(format, id); })
      .StaticMethod("destroy" + word + "Ad",
                    [format](const JavaObject& plugin, int64_t id) { return CoreOf(plugin).Destroy(format, id); });
  // The full-screen formats have no hide: they end through the card's close button or through
  // destroy.
  if (format == PlexaFormat::Banner) {
    builder.StaticMethod("hideBannerAd", [](const JavaObject& plugin, int64_t id) { return CoreOf(plugin).HideBanner(id); });
  }
  builder.Register();
}

void ResetShared() {
  Shared& shared = GetShared();
  {
    std::lock_guard lock(shared.mutex);
    shared.settings = Settings();
    shared.calls.clear();
    shared.constructed = 0;
    // Forgets the newest core without stopping it; that happens when its Java object goes.
    shared.newest.reset();
  }
  // Cancels loads still waiting for their latency. The timers belong to the main thread, so a
  // reset has to run there.
  GetMainSide().timers.Reset();
}

std::optional<InitAnswer> InitAnswerOf(std::string_view word) {
  if (word == "true") return InitAnswer::True;
  if (word == "false") return InitAnswer::False;
  if (word == "fail") return InitAnswer::Failure;
  if (word == "bad") return InitAnswer::NotBoolean;
  if (word == "late") return InitAnswer::Late;
  if (word == "none") return InitAnswer::None;
  return std::nullopt;
}

// Registered during static initialisation, like the device settings below, so neither needs a call
// by hand.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { ResetShared(); });

[[maybe_unused]] const bool kDeviceSettingsRegistered = engine::DeviceSettings::Register(
    "plexa", {
                 engine::DeviceSettings::Flag("installed",
                                              [](bool on) {
                                                // Apply replaces the whole set, so one field is
                                                // changed by reading, editing and writing back.
                                                // Register looks at installed when it runs; a later
                                                // change does not add or remove the classes.
                                                Settings settings = PlexaAdsPluginLibrary::CurrentSettings();
                                                settings.installed = on;
                                                PlexaAdsPluginLibrary::Apply(settings);
                                              }),
                 engine::DeviceSettings::Choice("init", {"true", "false", "fail", "bad", "late", "none"},
                                                [](std::string_view word) {
                                                  Settings settings = PlexaAdsPluginLibrary::CurrentSettings();
                                                  // The words offered to Choice must match those
                                                  // InitAnswerOf knows: a word listed only above would
                                                  // dereference an empty optional here.
                                                  settings.initAnswer = *InitAnswerOf(word);
                                                  PlexaAdsPluginLibrary::Apply(settings);
                                                }),
             });

}  // namespace

PlexaAdsPluginLibrary::Settings PlexaAdsPluginLibrary::CurrentSettings() { return SettingsNow(); }

void PlexaAdsPluginLibrary::Apply(const Settings& settings) {
  Shared& shared = GetShared();
  std::lock_guard lock(shared.mutex);
  shared.settings = settings;
}

// A key without the "plexa-" prefix is refused here, before DeviceSettings sees it. The error
// pointer may be null.
bool PlexaAdsPluginLibrary::ApplySetting(std::string_view key, std::string_view value, std::string* error) {
  if (!key.starts_with("plexa-")) {
    if (error) *error = "--device " + std::string(key) + "=" + std::string(value) + ": not a plug-in setting";
    return false;
  }
  return engine::DeviceSettings::Apply(key, value, error);
}

void PlexaAdsPluginLibrary::Register() {
  // When the plug-in is not installed none of its classes are registered.
  if (!SettingsNow().installed) return;
  JavaClassBuilder<ResponseObject>(kResponseClass)
      .Field("callId", &ResponseObject::callId)
      .Field("success", &ResponseObject::success)
      .Field("message", &ResponseObject::message)
      .Field("result", &ResponseObject::result)
      .Field("errorCode", &ResponseObject::errorCode)
      .Field("errorDetails", &ResponseObject::errorDetails)
      .Register();
  JavaClassBuilder<ShowRequestObject>(kShowRequestClass).Field("placement", &ShowRequestObject::placement, false).Register();

  JavaClassBuilder<PluginObject>(kPluginClass)
      .Constructor([](const JavaObject& activity) {
        if (activity.IsNull()) throw JavaException("java.lang.NullPointerException", "activity is null");
        // Starts the core's threads. It is built before the lock below, because SettingsNow takes
        // the same non-recursive mutex.
        auto core = std::make_shared<PluginCore>(SettingsNow().reportThreads);
        {
          Shared& shared = GetShared();
          std::lock_guard lock(shared.mutex);
          ++shared.constructed;
          shared.newest = core;
        }
        return std::make_shared<PluginObject>(std::move(core));
      })
      .Method("initialize",
              [](PluginObject& self, int32_t callId, const std::string& json, const JavaObject& request,
                 const JavaObject& relay, const JavaObject& analytics) {
                self.core->Initialize(callId, json, request, relay, analytics);
              })
      .Method("isTablet", [](PluginObject& self) { return self.core->IsTablet(); })
      .Method("afterAcceptPrivacy", [](PluginObject& self) { self.core->AfterAcceptPrivacy(); })
      .Method("clearEngineCaches", [](PluginObject& self) { self.core->ClearEngineCaches(); })
      .Method("openDebugger", [](PluginObject& self, const std::string& platform) { self.core->OpenDebugger(platform); })
      .Method("updateOrientation", [](PluginObject& self, int32_t orientation) { self.core->UpdateOrientation(orientation); })
      .Method("updateUid2Token", [](PluginObject& self, const std::string& token) { self.core->UpdateUid2Token(token); })
      .Method("axonTrackEvent", [](PluginObject& self, const std::string& name, const std::optional<std::string>& json) {
        self.core->AxonTrackEvent(name, json);
      })
      .Register();

  for (const auto& words : kFormats) RegisterFormat(words.format);

  // Makes the static method for one format: it records the placement and wraps a request object
  // tagged with that format, which Show checks later.
  auto builder = [](PlexaFormat format, const char* name) {
    return [format, name](const std::string& placement) {
      Record(name, {placement});
      MaybeThrow(name);
      return JavaClass::Find(kShowRequestClass).Wrap(std::make_shared<ShowRequestObject>(format, placement));
    };
  };
  JavaClassBuilder<>(kBuildersClass)
      .StaticMethod("createBannerShowRequest", builder(PlexaFormat::Banner, "createBannerShowRequest"))
      .StaticMethod("createInterstitialShowRequest", builder(PlexaFormat::Interstitial, "createInterstitialShowRequest"))
      .StaticMethod("createFullscreenNativeShowRequest",
                    builder(PlexaFormat::NativeInterstitial, "createFullscreenNativeShowRequest"))
      .StaticMethod("createRewardedShowRequest", builder(PlexaFormat::Rewarded, "createRewardedShowRequest"))
      .Register();
}

// Returns a copy, so calls recorded afterwards do not change a list already taken.
std::vector<PlexaAdsPluginLibrary::Call> PlexaAdsPluginLibrary::Calls() {
  Shared& shared = GetShared();
  std::lock_guard lock(shared.mutex);
  return shared.calls;
}

int PlexaAdsPluginLibrary::ConstructedCount() {
  Shared& shared = GetShared();
  std::lock_guard lock(shared.mutex);
  return shared.constructed;
}

// This and the controls below act on the core constructed last; without one they do nothing or
// give an empty answer.
void PlexaAdsPluginLibrary::ReleaseHeldAnswers() {
  if (auto core = Newest()) core->ReleaseHeld();
}

int PlexaAdsPluginLibrary::HeldAnswerCount() {
  auto core = Newest();
  return core ? core->HeldCount() : 0;
}

void PlexaAdsPluginLibrary::Report(std::string method, std::vector<native::JavaValue> args) {
  if (auto core = Newest()) core->Report(std::move(method), std::move(args));
}

void PlexaAdsPluginLibrary::Flush() {
  if (auto core = Newest()) core->Flush();
}

std::string PlexaAdsPluginLibrary::StateOf(int64_t engineId) {
  auto core = Newest();
  return core ? core->StateOf(engineId) : kStateNone;
}

std::string PlexaAdsPluginLibrary::PlacementOf(int64_t engineId) {
  auto core = Newest();
  return core ? core->PlacementOf(engineId) : std::string();
}

namespace {
// Adds Register to the Java libraries during static initialisation; the classes come into being
// when it is run from there.
[[maybe_unused]] const bool kJavaLibraryAdded = native::JavaLibraries::Add(&PlexaAdsPluginLibrary::Register);
}  // namespace

}  // namespace platform::plexaadsplugin
