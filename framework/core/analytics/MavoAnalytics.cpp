/*
 * Fans events, user properties and screen names out to the channels their capability flags select,
 * and then to the registered transmitters. Facebook and the uploader each have a queue for calls
 * made before they have started; the transmitters share another, gated by a lifecycle state under
 * _transmitterLock. Prepare registers transmitters and starts Facebook, and Initialize then closes
 * registration, takes the transmitters through their two phases and drains their queue. Prepare
 * has to come first, because a registration after the closing is ignored. Reset rebuilds the hub
 * at the same address, so callbacks that may outlive it compare a generation number.
 */
#include "framework/core/analytics/MavoAnalytics.h"

#include <mutex>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Json.h"
#include "framework/core/analytics/AnalyticsMavo.h"
#include "framework/core/analytics/IAnalyticsDelegate.h"
#include "framework/core/analytics/MavoAnalyticsStrategy.h"
#include "framework/core/analytics/contract/AnalyticsUtils.h"
#include "framework/core/log/Log.h"
#include "framework/core/log/OfflineLog.h"
#include "framework/core/remoteconfig/RemoteConfigManager.h"
#include "framework/core/settings/DebugBuild.h"
#include "framework/core/settings/MavoSettings.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/startup/StartSteps.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/CommonPropertyExtension.h"
#include "framework/core/utils/DateTimeUtils.h"
#include "framework/core/utils/MavoFoundation.h"
#include "framework/core/utils/ObjectJson.h"
#include "platform/crashlytics/Crashlytics.h"
#include "platform/facebook/FacebookAppEvents.h"
#include "platform/firebase/FirebaseAnalytics.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "Analytics";
// Names the journal both when Prepare creates the logger and when a line is written, so the two
// uses must stay the same.
constexpr const char* kJournal = "analytics";
// Bounds the kept events and, separately, the kept user properties; the oldest entry goes first.
constexpr std::size_t kKeptEvents = 1000;
constexpr int32_t kUploaderPriority = 10;  // a long session keeps its latest events only

// Real numbers go through std::to_string, which prints six decimals: 0.5 becomes "0.500000" and
// 0.0000001 becomes "0.000000". A value of no listed type becomes the text "null".
std::string ValueText(const ObjectValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  if (const auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
  if (const auto* l = std::get_if<int64_t>(&value)) return std::to_string(*l);
  if (const auto* f = std::get_if<float>(&value)) return std::to_string(*f);
  if (const auto* d = std::get_if<double>(&value)) return std::to_string(*d);
  return "null";
}


// Firebase takes texts, whole numbers and real numbers; a flag rides as "true" or "false".
std::vector<platform::firebase::AnalyticsParameter> FirebaseParameters(const ObjectMap& parameters) {
  std::vector<platform::firebase::AnalyticsParameter> out;
  out.reserve(parameters.size());
  for (const auto& [key, value] : parameters) {
    if (const auto* s = std::get_if<std::string>(&value)) {
      out.push_back({key, *s});
    } else if (const auto* b = std::get_if<bool>(&value)) {
      out.push_back({key, std::string(*b ? "true" : "false")});
    } else if (const auto* i = std::get_if<int32_t>(&value)) {
      // Widened so that whole numbers reach Firebase in one type; float is widened to double below
      // for the same reason.
      out.push_back({key, static_cast<int64_t>(*i)});
    } else if (const auto* l = std::get_if<int64_t>(&value)) {
      out.push_back({key, *l});
    } else if (const auto* f = std::get_if<float>(&value)) {
      out.push_back({key, static_cast<double>(*f)});
    } else if (const auto* d = std::get_if<double>(&value)) {
      out.push_back({key, *d});
    } else {
      // Reached only by a value that none of the tests above recognise, so ValueText answers
      // "null".
      out.push_back({key, ValueText(value)});
    }
  }
  return out;
}

// Absent parameters give an empty map, the same as an event without parameters.
std::map<std::string, std::string> TextParameters(const std::optional<ObjectMap>& parameters) {
  std::map<std::string, std::string> out;
  if (parameters) {
    for (const auto& [key, value] : *parameters) out.emplace_hint(out.end(), key, ValueText(value));  // in order
  }
  return out;
}

// The parameters a channel sends: the convertor's answer (kept in `held`), else the event's own.
const std::optional<ObjectMap>& Convert(const EventParamsConvertor& convertor, const std::optional<ObjectMap>& parameters,
                                        std::optional<ObjectMap>& held) {
  // The answer is a reference to either `parameters` or `held`, so both must outlive its use; the
  // convertor itself may be a temporary. A convertor that returns nothing does not suppress the
  // event: the unconverted parameters go out.
  if (!convertor) return parameters;
  held = convertor(parameters);
  return held ? held : parameters;
}

// Returns a reference into the argument when it holds a map, so the result must not be kept longer
// than the argument.
const ObjectMap& OrEmpty(const std::optional<ObjectMap>& parameters) {
  static const ObjectMap kEmpty;
  return parameters ? *parameters : kEmpty;
}

const char* StateName(TransmitterLifecycleState state) {
  switch (state) {
    case TransmitterLifecycleState::Created: return "Created";
    case TransmitterLifecycleState::Preparing: return "Preparing";
    case TransmitterLifecycleState::Prepared: return "Prepared";
    case TransmitterLifecycleState::Initializing: return "Initializing";
    case TransmitterLifecycleState::Initialized: return "Initialized";
  }
  return "?";
}

// For a polymorphic object typeid gives the dynamic type, so a transmitter passed by its interface
// is logged as its concrete class. The text is implementation-defined and fit for logs only.
template <class T>
std::string TypeName(const T& object) {
  return typeid(object).name();
}

// The settings' debug mode, or a debug build of the framework (the app's --debug run).
bool DebugModeOn() { return MavoSettings::Instance().DebugMode.Get() || DebugBuild::IsOn(); }

// These constants exist for their initializers, which register the hub's hooks during static
// initialization. The hooks are lambdas that call Instance() when run, so registering them does
// not construct the hub.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { MavoAnalytics::Reset(); });

// The services' static road is below the hub; its first call makes the hub.
[[maybe_unused]] const bool kRoadDefault =
    AnalyticsUtils::SetDefault([]() -> Analytics* { return &MavoAnalytics::Instance(); });

[[maybe_unused]] const bool kStartSteps = StartSteps::Register({
    {"MavoAnalytics.Prepare", [] { return MavoAnalytics::Instance().Prepare(); }},
    {"InitializeAnalytics", [] { return MavoAnalytics::Instance().Initialize(); }},
});

}  // namespace

// The limit is passed as a function rather than a number, so the debug mode is read when the
// recorder asks and not fixed at construction.
MavoAnalytics::MavoAnalytics()
    : _recorder(std::make_shared<AnalyticsRecorder>([] { return DebugModeOn() ? 5000 : 500; })) {}

// The hub is made on the first call and never deleted, which keeps the pointer given to
// AnalyticsUtils valid until the process ends.
MavoAnalytics& MavoAnalytics::Instance() {
  static MavoAnalytics* instance = [] {
    auto* made = new MavoAnalytics();
    AnalyticsUtils::Register(made);
    return made;
  }();
  return *instance;
}

// Destroys the hub and constructs a new one in the same storage, so references from Instance() and
// the pointer held by AnalyticsUtils go on working. An old callback's `this` therefore points at
// the new hub, and only the generation tells them apart: it is read before the destructor runs and
// put back one higher, so a callback that captured 3 finds 4 and returns.
void MavoAnalytics::Reset() {
  MavoAnalytics& hub = Instance();
  const std::uint64_t generation = hub._generation + 1;
  hub.~MavoAnalytics();
  new (&hub) MavoAnalytics();
  hub._generation = generation;
}

namespace {
struct AttRefreshSlot {
  std::mutex mutex;
  std::function<engine::Task<void>()> refresh;
};
// Made on first use, so it can be filled during static initialization whatever the order of the
// source files.
AttRefreshSlot& AttRefresh() {
  static AttRefreshSlot* slot = new AttRefreshSlot();  // kept across process resets, as installed
  return *slot;
}
}  // namespace

// Replaces any earlier function; an empty one turns the refresh off, since InternalInitialize
// tests it before the call. The constant result lets a static initializer do the installing.
bool MavoAnalytics::SetAttStatusRefresh(std::function<engine::Task<void>()> refresh) {
  std::lock_guard lock(AttRefresh().mutex);
  AttRefresh().refresh = std::move(refresh);
  return true;
}

// Returns a copy taken under the lock, so the caller runs the refresh with the lock released and a
// replacement made meanwhile does not disturb it.
std::function<engine::Task<void>()> MavoAnalytics::AttStatusRefreshNow() {
  std::lock_guard lock(AttRefresh().mutex);
  return AttRefresh().refresh;
}

engine::Task<std::string> MavoAnalytics::GetAppInstanceId() {
  co_return platform::firebase::FirebaseAnalytics::Instance().GetAppInstanceId();
}

// --- start-up ---

engine::Task<void> MavoAnalytics::Prepare() {
  if (_prepared) co_return;
  // Set before the first suspension, so a second call made while the first is still waiting
  // returns at once. That second call does not wait for the preparation to finish.
  _prepared = true;
  if (auto* delegate = RevaRuvCore::Instance() ? RevaRuvCore::Instance()->AnalyticsDelegate() : nullptr) {
    for (auto& transmitter : delegate->CustomTransmitters()) {
      if (transmitter && !SkipCustomAbTransmitter(*transmitter)) RegisterTransmitter(transmitter);
    }
  }
  // Transmitters are called in order of registration and each gets the flags merged so far, so the
  // recorder sees what the application's own transmitters added to them.
  RegisterTransmitter(_recorder);
  if (DebugModeOn()) {
    // Only in debug mode is the journal opened; otherwise _persistentLog stays unset and the line
    // writers return without formatting anything.
    Log::D("Analytics Debug Mode Enabled! Create Persistent Analytics", kTag);
    _persistentLog = offlinelog::OfflineLog::CreateLogger(kJournal, 2097152, 7, 7, false, offlinelog::FormatterMode::RAW);
  }
  StartFacebook();
  // Captured before the wait below and compared after it: if the hub was reset meanwhile, going on
  // would subscribe the new hub on behalf of the old start-up.
  const std::uint64_t generation = _generation;
  // The first refresh of the A/B properties already injects what the player activated before.
  co_await RestoreAbActivationStateFromPersistence();
  if (generation != _generation) co_return;
  _remoteConfig = RemoteConfigManager::Instance().ObserveConfigGetter().Subscribe(
      [this, generation](const RemoteConfigManager::Getter& getter) {
        // The generation is tested first, before any state is touched. An inactive or empty getter
        // leaves the present configuration in force.
        if (generation != _generation || !getter || !getter->IsActive()) return;
        if (getter->LastFetchStatus() == RemoteConfigLastFetchStatus::Success) {
          Log::I("Remote config fetched successfully. Refreshing analytics config.", kTag);
        } else {
          Log::I(std::string("Remote config active (LastFetchStatus: ") +
                     RemoteConfigLastFetchStatusName(getter->LastFetchStatus()) + "). Refreshing analytics config.",
                 kTag);
        }
        RefreshAnalyticsConfig();
      });
  // Applies what is available now, without waiting for the subscription to deliver a getter.
  RefreshAnalyticsConfig();
  // Not awaited: the start-up goes on while the stored properties are read.
  engine::Forget([](MavoAnalytics* hub) -> engine::Task<void> {
    try {
      co_await hub->ApplyLatestProperties();
    } catch (...) {
      Log::W("Failed to apply latest properties: " + engine::DescribeException(std::current_exception()), kTag);
      hub->LogException(std::current_exception());
    }
  }(this));
}

void MavoAnalytics::StartFacebook() {
  // The start is attempted once per hub: any state other than Idle means it is under way or done.
  if (_facebookState != FacebookSdkState::Idle) return;
  _facebookState = FacebookSdkState::Initializing;
  const std::uint64_t generation = _generation;
  MavoFoundation::SafeRun(
      [this, generation] {
        platform::facebook::FacebookAppEvents::Instance().Initialize([this, generation] {
          if (generation != _generation) return;
          auto& sdk = platform::facebook::FacebookAppEvents::Instance();
          sdk.ActivateApp();
          sdk.SetAdvertiserIdCollectionEnabled(true);
          sdk.SetAutoLogAppEventsEnabled(false);
          // Set before the queue is run, so an event logged by one of the queued actions is sent
          // directly instead of joining a queue that is no longer drained.
          _facebookState = FacebookSdkState::Initialized;
          // The queue is moved to a local so that the loop does not walk a member that could
          // change under it. The clear afterwards is needed because a moved-from container has an
          // unspecified content.
          auto pending = std::move(_pendingFacebook);
          _pendingFacebook.clear();
          // Each action is guarded separately, so one that throws does not cost the events behind
          // it.
          for (auto& action : pending) MavoFoundation::SafeRun(action);
        });
      },
      [](std::exception_ptr error) { Log::W("Failed to initialize Facebook SDK: " + engine::DescribeException(error), kTag); });
}

engine::Task<void> MavoAnalytics::Initialize() {
  if (_initialized) {
    Log::I("Analytics already initialized.", kTag);
    co_return;
  }
  // Set before the wait, so the steps run once even when a second call arrives while they are in
  // progress.
  _initialized = true;
  co_await InternalInitialize();
}

// Runs the start-up steps in order, each in its own try block: a failed step is logged and the
// next one still runs. The device id is read before the uploader starts because InitMavo takes it
// as an argument.
engine::Task<void> MavoAnalytics::InternalInitialize() {
  Log::I("InternalInitialize", kTag);
  RefreshAnalyticsConfig();
  try {
    Log::I("GetDeviceId", kTag);
    // Without initialized storage the id is not read, and the uploader is started with whatever
    // _deviceId already holds.
    if (storage::AppProperty::IsInitialized()) {
      const std::string id = co_await storage::CommonPropertyExtension::GetDeviceId();
      _deviceId = id;
      ApplyDeviceId(id, true);
    }
  } catch (...) {
    Log::W("GetDeviceId error " + engine::DescribeException(std::current_exception()), kTag);
  }
  try {
    co_await MavoAnalyticsStrategy::Instance().Load();
  } catch (...) {
    Log::W("MavoAnalyticsStrategy load error " + engine::DescribeException(std::current_exception()), kTag);
  }
  try {
    // Whichever thread the waits above resumed on, the work on identifiers, the uploader and the
    // transmitters continues from the main thread.
    co_await engine::SwitchToMainThread{};
    Log::I("GetInstanceId and Init Mavo", kTag);
    const std::string firebaseId = co_await GetAppInstanceId();
    // A copy is changed in one field and handed back whole, so the other identifiers already known
    // are preserved.
    UserIdentification identification = _identification.Value();
    identification.FirebaseAppInstanceId = firebaseId;
    UpdateUserIdentification(std::move(identification));
    // Not awaited, so a slow uploader start does not delay the transmitters; uploader calls made
    // meanwhile collect in _pendingUploader.
    engine::Forget(InitMavo(firebaseId, _deviceId));
    LogInfo();
    // Awaited, unlike the initialize phase further down: DispatchInitializeTransmitter does
    // nothing while the lifecycle has not passed Preparing.
    co_await DispatchPrepareTransmitter();
  } catch (...) {
    Log::W("GetInstanceId error " + engine::DescribeException(std::current_exception()), kTag);
  }
  try {
    if (const auto refresh = AttStatusRefreshNow()) co_await refresh();
  } catch (...) {
    Log::W("FetchAndRefreshAttStatus error " + engine::DescribeException(std::current_exception()), kTag);
  }
  try {
    const std::string consents = co_await RefreshConsents(_config);
    Log::I("RefreshConsents completed " + consents, kTag);
  } catch (...) {
    Log::W("RefreshConsents error " + engine::DescribeException(std::current_exception()), kTag);
  }
  Log::D("DispatchInitializeTransmitter", kTag);
  // Not awaited, so this start step ends while transmitters may still be initializing. Their
  // events stay queued until the final flush.
  engine::Forget(DispatchInitializeTransmitter());
  engine::Forget(RefreshIds());
}

// Rebuilds the configuration from the remote text on each call. An empty text, broken JSON or JSON
// that is not an object, such as "[]", gives no configuration; the delegate may still supply one,
// and if it does not, all capabilities are on. The previous configuration is not kept as a
// fallback.
void MavoAnalytics::RefreshAnalyticsConfig() {
  const std::string text = RemoteConfigManager::Instance().GetString("analytics_config");
  std::optional<AnalyticsConfig> config;
  if (!text.empty()) {
    try {
      auto json = engine::ParseJsonOrThrow(text);
      if (json.is_object()) config = json.get<AnalyticsConfig>();
    } catch (const std::exception& e) {
      Log::W(std::string("Failed to parse analytics_config: ") + e.what(), kTag);
    }
  }
  if (auto* delegate = RevaRuvCore::Instance() ? RevaRuvCore::Instance()->AnalyticsDelegate() : nullptr) {
    // An empty answer from the delegate leaves the remote configuration in place rather than
    // erasing it.
    if (auto built = delegate->BuildAnalyticsConfig(config)) config = std::move(built);
  }
  _config = std::move(config);
  _capabilities = _config ? _config->ToAnalyticsCapabilities() : AnalyticsCapabilities::FullCapabilities();
  RefreshAbProperties();
}


// --- the road of one event ---

void MavoAnalytics::LogEvent(std::string_view eventName, const ObjectMap& parameters,
                             std::optional<AppEventOptions> overrideOptions) {
  const std::string name(eventName);
  std::optional<AppEventOptions> options = std::move(overrideOptions);
  // An override replaces the strategy rule entirely. If it carries no capabilities, the hub's
  // flags apply below and not those of the rule.
  if (!options) {
    if (auto rule = MavoAnalyticsStrategy::Instance().GetStrategyRule(name)) options = rule->GetAppEventOptions();
  }
  // Engaged from the start, so later code may dereference it even for an event without parameters.
  // Null values are dropped: {a: null, b: 1} goes out as {b: 1}.
  std::optional<ObjectMap> params(std::in_place);
  for (const auto& [key, value] : parameters) {
    if (!IsNull(value)) params->emplace_hint(params->end(), key, value);  // in order already
  }
  AnalyticsCapabilities flags = options && options->Capabilities ? *options->Capabilities : _capabilities;

  // The kept event takes the parameters once every channel is done with them, instead of a copy.
  struct KeepParameters {
    MavoAnalytics& hub;
    std::uint64_t slot;
    std::optional<ObjectMap>& params;
    ~KeepParameters() {
      // The slot is a running number, not an index, because events logged during this call may
      // push older ones out. With slot 1000 and 1 event dropped the index is 999; with 1001
      // dropped the event itself is gone and nothing is written.
      if (slot < hub._eventsDropped || slot - hub._eventsDropped >= hub._events.size()) return;  // dropped meanwhile
      hub._events[slot - hub._eventsDropped].parameters = std::move(*params);
    }
  } keep{*this, KeepEvent(LoggedEvent{name, {}, flags}), params};

  // A started channel is called at once, with no copy of the parameters held for later.
  if (flags.HasCapability(AnalyticsCapabilities::Firebase)) {
    // Each channel has its own `held`, so a conversion made for one channel is not seen by the
    // next.
    std::optional<ObjectMap> held;
    const auto& converted = Convert(options ? options->FirebaseParamsConvertor : nullptr, params, held);
    MavoFoundation::SafeRun([&] {
      platform::firebase::FirebaseAnalytics::Instance().LogEvent(name, FirebaseParameters(OrEmpty(converted)));
    });
  }
  if (flags.HasCapability(AnalyticsCapabilities::Facebook)) {
    std::optional<ObjectMap> held;
    auto converted = TextParameters(Convert(options ? options->FacebookParamsConvertor : nullptr, params, held));
    if (_facebookState == FacebookSdkState::Initialized) {
      MavoFoundation::SafeRun([&] {
        platform::facebook::FacebookAppEvents::Instance().LogEvent(name, std::nullopt, std::move(converted));
      });
    } else {
      // The action may run long after this call has returned, so it owns the name and the
      // converted texts. It is mutable because it moves the texts out when it runs.
      PostToFacebook([name, converted = std::move(converted)]() mutable {
        platform::facebook::FacebookAppEvents::Instance().LogEvent(name, std::nullopt, std::move(converted));  // runs once
      });
    }
  }
  if (flags.HasCapability(AnalyticsCapabilities::Mavo)) {
    std::optional<ObjectMap> held;
    const auto& converted = Convert(options ? options->MavoParamsConvertor : nullptr, params, held);
    if (_uploaderState == RevaRuvState::Initialized) {
      MavoFoundation::SafeRun([&] { AnalyticsMavo::Instance().LogEvent(name, OrEmpty(converted), kUploaderPriority); });
    } else {
      // The parameters are copied here because `converted` may refer to locals that end with this
      // call.
      PostToUploader([name, converted = OrEmpty(converted)] {
        AnalyticsMavo::Instance().LogEvent(name, converted, kUploaderPriority);
      });
    }
  }
  // Changes only the flags passed to the transmitters; the kept event has already stored the
  // earlier ones.
  if (flags.HasCapability(AnalyticsCapabilities::Adjust)) flags = flags.CopyWith(std::nullopt, std::nullopt, std::nullopt, false);

  // Only a fully initialized lifecycle allows the direct call. During Initializing the event joins
  // the queue, behind older events still waiting there.
  if (LifecycleState() >= TransmitterLifecycleState::Initialized) {
    // As a dispatched operation would: a failure is logged, not thrown at the caller.
    try {
      TransmitInternal(name, params, flags, options);
    } catch (...) {
      engine::Log::Error("Unobserved task failure: " + engine::DescribeException(std::current_exception()));
    }
    return;
  }
  // The operation captures its own copy of the parameters, since `keep` moves the originals into
  // the kept event when this call returns.
  DispatchOrPending(
      [this, name, params, flags, options]() -> engine::Task<void> {
        TransmitInternal(name, params, flags, options);
        co_return;
      },
      "<EVENT>" + EscapeDescription(name), TransmitterLifecycleState::Initialized);
}

void MavoAnalytics::PostToFacebook(std::function<void()> action) {
  MavoFoundation::SafeRun([&] {
    if (_facebookState == FacebookSdkState::Initialized) {
      action();
    } else {
      _pendingFacebook.push_back(std::move(action));
    }
  });
}

void MavoAnalytics::PostToUploader(std::function<void()> action) {
  if (_uploaderState == RevaRuvState::Initialized) {
    MavoFoundation::SafeRun(action);
    return;
  }
  // The queue is bounded: past kMaxPendingUploaderActions the oldest actions are discarded, so
  // after a long wait the uploader receives the latest ones.
  _pendingUploader.push_back(std::move(action));
  while (_pendingUploader.size() > kMaxPendingUploaderActions) _pendingUploader.pop_front();
}

// Passes the flags along the chain: each transmitter gets the result of the ones before it, and
// the journal line shows the final set. If a transmitter throws, the assignment does not happen
// and the next one gets the flags unchanged.
void MavoAnalytics::TransmitInternal(const std::string& name, const std::optional<ObjectMap>& parameters,
                                     AnalyticsCapabilities capabilities, const std::optional<AppEventOptions>& options) {
  AnalyticsCapabilities flags = capabilities;
  for (const auto& transmitter : SnapshotTransmitters()) {
    MavoFoundation::SafeRun([&] { flags = flags.Merge(transmitter->Transmit(name, parameters, flags, options)); });
  }
  WriteEventLine(name, parameters, flags);
}

void MavoAnalytics::WriteEventLine(const std::string& name, const std::optional<ObjectMap>& parameters,
                                   AnalyticsCapabilities capabilities) {
  if (!_persistentLog) return;
  offlinelog::OfflineLog::LogMessage(kJournal, DateTimeUtils::CompactDatetime() + " [EVENT] <" + capabilities.FlagStr() +
                                                   "> " + name + " " + ParametersJson(parameters).dump());
}

void MavoAnalytics::DeferredRecordEvent(const std::string& name, const std::optional<ObjectMap>& parameters,
                                        AnalyticsCapabilities capabilities) {
  WriteEventLine(name, parameters, capabilities);
}

// Returns the event's running number, which stays valid as a key while the front of the queue is
// dropped. The first event gets 0; when the 1001st arrives, one is dropped and the answer is 1 +
// 1000 - 1 = 1000.
std::uint64_t MavoAnalytics::KeepEvent(LoggedEvent event) {
  if (_events.size() >= kKeptEvents) {
    _events.pop_front();
    ++_eventsDropped;
  }
  _events.push_back(std::move(event));
  return _eventsDropped + _events.size() - 1;
}

// Bypasses the strategy, the transmitters and the journal: the event is kept and posted to the
// uploader only. The parameters are copied into the kept event before they are moved into the
// action, and that order matters.
void MavoAnalytics::LogMavoEvent(std::string_view eventName, const ObjectMap& parameters) {
  ObjectMap kept;
  for (const auto& [key, value] : parameters) {
    if (!IsNull(value)) kept.emplace(key, value);
  }
  KeepEvent(LoggedEvent{std::string(eventName), kept, AnalyticsCapabilities(AnalyticsCapabilities::Mavo)});
  PostToUploader([name = std::string(eventName), kept = std::move(kept)] {
    AnalyticsMavo::Instance().LogEvent(name, kept, kUploaderPriority);
  });
}

void MavoAnalytics::LogFirebase(std::string_view message) {
  platform::firebase::Crashlytics::Instance().Log(message);
}

// --- user properties and screens ---

engine::Task<void> MavoAnalytics::SetUserProperty(std::string_view key, std::string_view value,
                                                  std::optional<AnalyticsCapabilities> overrideCapabilities) {
  const AnalyticsCapabilities flags = overrideCapabilities.value_or(_capabilities);
  const std::string k(key), v(value);
  if (flags.HasCapability(AnalyticsCapabilities::Firebase)) {
    MavoFoundation::SafeRun([&] { platform::firebase::FirebaseAnalytics::Instance().SetUserProperty(k, v); });
  }
  if (flags.HasCapability(AnalyticsCapabilities::Mavo)) SetUserPropertyForMavo(k, v);
  // Until the lifecycle reaches Initialized this is only queued, so the recorder does not know the
  // value yet; GetUserProperty then finds it in _properties.
  DispatchOrPending(
      [this, k, v]() -> engine::Task<void> {
        TransmitPropertyInternal(k, v);
        co_return;
      },
      "<UP>" + EscapeDescription(k) + ":" + EscapeDescription(v), TransmitterLifecycleState::Initialized);
  _properties.emplace_back(k, v);
  // One erase is enough, because each call adds one entry.
  if (_properties.size() > kKeptEvents) _properties.erase(_properties.begin());
  StoreUserProperty(k, v);
  co_return;
}

void MavoAnalytics::SetUserPropertyForMavo(std::string_view key, std::string_view value) {
  PostToUploader([k = std::string(key), v = std::string(value)] { AnalyticsMavo::Instance().SetUserProperty(k, v); });
}

void MavoAnalytics::TransmitPropertyInternal(const std::string& key, const std::string& value) {
  for (const auto& transmitter : SnapshotTransmitters()) {
    MavoFoundation::SafeRun([&] { transmitter->TransmitProperty(key, value); });
  }
  if (_persistentLog) {
    offlinelog::OfflineLog::LogMessage(kJournal, DateTimeUtils::CompactDatetime() + " [PROPS] " + key + "=" + value);
  }
}

void MavoAnalytics::SetScreen(std::string_view screenName, std::optional<AnalyticsCapabilities> overrideCapabilities) {
  // Repeating the current screen sends nothing. An empty name is refused with a warning below and
  // leaves the current screen as it was.
  if (screenName == _screenName) return;
  if (screenName.empty()) {
    Log::W("ScreenName is empty", kTag);
    return;
  }
  const AnalyticsCapabilities flags = overrideCapabilities.value_or(_capabilities);
  const std::string name(screenName);
  if (flags.HasCapability(AnalyticsCapabilities::Firebase)) {
    MavoFoundation::SafeRun([&] { platform::firebase::FirebaseAnalytics::Instance().SetScreenName(name); });
  }
  if (flags.HasCapability(AnalyticsCapabilities::Mavo)) PostToUploader([name] { AnalyticsMavo::Instance().SetScreen(name); });
  DispatchOrPending(
      [this, name]() -> engine::Task<void> {
        // Transmitters have no separate screen call here; they receive the screen as a user
        // property named "screen_name".
        TransmitPropertyInternal("screen_name", name);
        co_return;
      },
      "<UP>screen_name:" + EscapeDescription(name), TransmitterLifecycleState::Initialized);
  _screenName = name;
}

std::optional<std::string> MavoAnalytics::GetUserProperty(std::string_view key) const {
  if (auto seen = _recorder->GetUserProperty(std::string(key))) return seen;
  // Searched from the back because a key set several times has several entries, and the last one
  // is current.
  for (auto it = _properties.rbegin(); it != _properties.rend(); ++it) {
    if (it->first == key) return it->second;
  }
  return std::nullopt;
}

// --- transmitters ---

void MavoAnalytics::RegisterTransmitter(std::shared_ptr<IAnalyticsTransmitter> transmitter) {
  if (!transmitter) return;
  std::unique_lock lock(_transmitterLock);
  // Closed when the prepare phase starts, so that a transmitter cannot join after the others were
  // prepared and then be initialized without preparation.
  if (_registrationClosed) {
    lock.unlock();
    Log::W("RegisterTransmitter ignored because prepare has started. type=" + TypeName(*transmitter), kTag);
    return;
  }
  _transmitters.push_back(std::move(transmitter));
}

void MavoAnalytics::UnregisterTransmitter(const std::shared_ptr<IAnalyticsTransmitter>& transmitter) {
  std::unique_lock lock(_transmitterLock);
  // Removes every entry equal to the pointer and does nothing for an unknown one. A dispatch
  // already under way works on its snapshot and may still call the transmitter.
  std::erase(_transmitters, transmitter);
}

void MavoAnalytics::TransmitFCMTokenReceived(const std::string& sender, const std::string& token) {
  for (const auto& t : SnapshotTransmitters()) MavoFoundation::SafeRun([&] { t->OnFCMTokenReceived(sender, token); });
}

void MavoAnalytics::TransmitFirebaseMessageReceived(const std::string& sender, const ObjectMap& message) {
  for (const auto& t : SnapshotTransmitters()) {
    MavoFoundation::SafeRun([&] { t->OnFirebaseMessageReceived(sender, message); });
  }
}

// Callers loop over this copy with the lock released, so a transmitter may log events or
// unregister itself while being called. The shared pointers keep each one alive until the loop
// ends.
std::vector<std::shared_ptr<IAnalyticsTransmitter>> MavoAnalytics::SnapshotTransmitters() const {
  std::shared_lock lock(_transmitterLock);
  return _transmitters;
}

TransmitterLifecycleState MavoAnalytics::LifecycleState() const {
  std::shared_lock lock(_transmitterLock);
  return _lifecycle;
}

std::size_t MavoAnalytics::PendingTransmitterOperationCount() const {
  std::shared_lock lock(_transmitterLock);
  return _pendingOperations.size();
}

// Keeps the characters that could be taken for separators out of a description: "level 3:a=b"
// becomes "level_3%3Aa%3Db". It cannot be reversed, since a space and an underscore come out
// alike.
std::string MavoAnalytics::EscapeDescription(std::string_view text) {
  if (text.empty()) return "NA";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case ' ': out += '_'; break;
      case ';': out += "%3B"; break;
      case '|': out += "%7C"; break;
      case '=': out += "%3D"; break;
      case ':': out += "%3A"; break;
      default: out += c;
    }
  }
  return out;
}

// Runs the operation at once if the lifecycle has reached `state`, else queues it. The usual case
// needs only the shared lock.
void MavoAnalytics::DispatchOrPending(std::function<engine::Task<void>()> operation, std::string description,
                                      TransmitterLifecycleState state) {
  {
    std::shared_lock lock(_transmitterLock);
    if (_lifecycle >= state) {
      // Released before the operation runs, because the operation takes the same non-recursive
      // lock to snapshot the transmitters.
      lock.unlock();
      engine::Forget(operation());
      return;
    }
  }
  std::unique_lock lock(_transmitterLock);
  // Tested again because the lifecycle may have advanced between the two locks. Without this, an
  // operation could be queued after the last flush and never run.
  if (_lifecycle >= state) {
    const auto lifecycle = _lifecycle;
    lock.unlock();
    Log::D(std::string("TryEnqueuePendingTransmitterOperation skipped after recheck. lifecycle=") + StateName(lifecycle) +
               ", dispatchableState=" + StateName(state),
           kTag);
    engine::Forget(operation());
    return;
  }
  // The operation by its kind only: a description holds identifiers and property values.
  const auto lifecycle = _lifecycle;
  // Cut out before the description is moved away on the next line: "<EVENT>level_up" gives
  // "<EVENT>".
  std::string kind = description.substr(0, description.find('>') + 1);
  _pendingOperations.push_back({std::move(operation), std::move(description), state});
  const std::size_t pending = _pendingOperations.size();
  lock.unlock();  // the log's listeners never run under the transmitter lock
  Log::D(std::string("TryEnqueuePendingTransmitterOperation enqueued. lifecycle=") + StateName(lifecycle) +
             ", dispatchableState=" + StateName(state) + ", operation=" + kind + ", pending=" + std::to_string(pending),
         kTag);
}

engine::Task<void> MavoAnalytics::DispatchPrepareTransmitter() {
  {
    std::unique_lock lock(_transmitterLock);
    if (_prepareDispatched) co_return;
    _prepareDispatched = true;
    // Closed under the same lock that starts the phase, so each transmitter is either in the
    // snapshot below or refused.
    _registrationClosed = true;
    if (_lifecycle < TransmitterLifecycleState::Preparing) _lifecycle = TransmitterLifecycleState::Preparing;
  }
  for (const auto& transmitter : SnapshotTransmitters()) {
    try {
      co_await transmitter->Prepare();
    } catch (...) {
      Log::W("Failed to prepare transmitter " + TypeName(*transmitter), kTag, std::current_exception());
    }
  }
  {
    std::unique_lock lock(_transmitterLock);
    // Moves the lifecycle forward only; a state that is already later is left alone.
    if (_lifecycle <= TransmitterLifecycleState::Preparing) _lifecycle = TransmitterLifecycleState::Prepared;
  }
  // Operations that require Initialized stay in the queue for the second flush.
  co_await FlushPendingTransmitterOperations(TransmitterLifecycleState::Prepared, false);
}

engine::Task<void> MavoAnalytics::DispatchInitializeTransmitter() {
  {
    std::unique_lock lock(_transmitterLock);
    if (_initializeDispatched) co_return;
    // Returns without setting _initializeDispatched, so a later call can still start the phase
    // once preparation is complete.
    if (_lifecycle <= TransmitterLifecycleState::Preparing) {
      const auto lifecycle = _lifecycle;
      lock.unlock();
      Log::D(std::string("TryBeginInitializePhase ignored because prepare is not completed. lifecycle=") +
                 StateName(lifecycle),
             kTag);
      co_return;
    }
    _initializeDispatched = true;
    _lifecycle = TransmitterLifecycleState::Initializing;
  }
  for (const auto& transmitter : SnapshotTransmitters()) {
    try {
      co_await transmitter->Initialize();
    } catch (...) {
      Log::W("Failed to initialize transmitter " + TypeName(*transmitter), kTag, std::current_exception());
    }
  }
  co_await FlushPendingTransmitterOperations(TransmitterLifecycleState::Initialized, true);
}

// Takes out the operations allowed at `state`, runs them in queue order and repeats until none is
// left, which also catches those added while a batch ran. With `finalise`, the lifecycle stays at
// Initializing throughout, so new events line up behind older ones.
engine::Task<void> MavoAnalytics::FlushPendingTransmitterOperations(TransmitterLifecycleState state, bool finalise) {
  while (true) {
    std::vector<PendingTransmitterOperation> batch;
    {
      std::unique_lock lock(_transmitterLock);
      for (auto it = _pendingOperations.begin(); it != _pendingOperations.end();) {
        if (it->DispatchableState <= state) {
          batch.push_back(std::move(*it));
          it = _pendingOperations.erase(it);
        } else {
          ++it;
        }
      }
      if (batch.empty()) {
        // Set under the same lock that found the queue empty: an operation is either queued before
        // this and run by the loop, or sees Initialized and runs directly.
        if (finalise) _lifecycle = TransmitterLifecycleState::Initialized;
        co_return;
      }
    }
    for (auto& op : batch) {
      try {
        // Run with the lock released, one after another; a failure is logged and the rest of the
        // batch continues.
        co_await op.Operation();
      } catch (...) {
        Log::W("Failed to flush pending transmitter operation " + op.Description + " " + engine::DescribeException(std::current_exception()),
               kTag);
      }
    }
  }
}

// --- exceptions ---

void MavoAnalytics::LogException(std::exception_ptr exception) {
  // A null exception pointer is ignored, so callers may pass std::current_exception() without
  // checking that one is active.
  if (!exception) return;
  platform::firebase::Crashlytics::Instance().RecordException(exception);
}

void MavoAnalytics::LogException(const engine::ExceptionInfo& exception) {
  platform::firebase::Crashlytics::Instance().RecordException(exception);
}

}  // namespace mavo::sdk::framework
