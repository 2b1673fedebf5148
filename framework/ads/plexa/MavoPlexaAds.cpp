/*
 * Starts the ad engine from the remote settings and the ads profile, makes and caches the ad
 * units, and passes commands, analytics events and paid impressions between the plug-in service
 * and the framework. InitSdk puts the configuration store in place, gathers one init profile from
 * several sources and hands it to the service. The getters of the four formats only settle a unit
 * id and a recipe; Produce does the shared work of looking up, waiting, making and falling back.
 * The store and the last init profile share one mutex, the unit caches another. Until InitSdk has
 * set a store, a unit can come only from a recipe's built-in configuration, and other formats
 * answer with the fake unit.
 */
#include "framework/ads/plexa/MavoPlexaAds.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <stdexcept>

#include "engine/core/Async.h"
#include "engine/storage/Json.h"
#include "framework/ads/plexa/AdEngineConfigFactory.h"
#include "framework/ads/plexa/FirebaseConfigAdEngineProfileProvider.h"
#include "framework/ads/plexa/FirebaseConfigPlexaAdsInitProvider.h"
#include "framework/ads/plexa/FirebaseStorageAdEngineConfigProvider.h"
#include "framework/ads/plexa/LocalAdEngineConfigProvider.h"
#include "framework/ads/plexa/MockConfigProviders.h"
#include "framework/ads/plexa/PlexaAxonEventTrackingTransmitter.h"
#include "framework/ads/plexa/PlexaAdsRelayEventBundleFactory.h"
#include "framework/ads/plexa/PlexaAdsUnits.h"
#include "framework/core/ads/AdPlatform.h"
#include "framework/core/ads/AdsManagerDelegate.h"
#include "framework/core/ads/FakeAds.h"
#include "framework/core/ads/IAdsImpressionListener.h"
#include "framework/core/analytics/EventTransmitStrategy.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/log/Log.h"
#include "framework/core/remoteconfig/RemoteConfigManager.h"
#include "framework/core/remoteconfig/RemoteConfigUtils.h"
#include "framework/core/settings/LaunchArgsService.h"
#include "framework/core/settings/MavoSettings.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/utils/MavoFoundation.h"
#include "framework/core/utils/StringExtensions.h"
#include "framework/nativeads/engines/PlexaAdsEngineErrors.h"
#include "framework/nativeads/engines/PlexaAdsService.h"
#include "framework/nativeads/records/ConversionErrors.h"
#include "framework/nativeads/records/RecordJson.h"

namespace mavo::sdk::framework::ads::plexa {

namespace plexaads = ::mavo::varozu::ads::plexaads;
namespace native = ::mavo::varozu::platform::native;
using Engine = MavoPlexaAds;

namespace {

constexpr const char* kTag = MavoPlexaAds::TAG;

std::string Message(std::exception_ptr error) { return MavoFoundation::MessageOf(error); }

// Empty text counts as blank too, since all_of over nothing is true. The lambda takes unsigned
// char because isspace is undefined for negative values, which the bytes of non-ASCII text can be.
bool Blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

IRemoteConfig& RemoteConfigService() {
  if (const std::shared_ptr<IRemoteConfig> published = RemoteConfigUtils::RemoteConfig()) {
    // The published service is the framework's own or a test's, made once and kept.
    return *published;
  }
  return RemoteConfigManager::Instance();
}

// The manager's profile wins; the factory's serves when there is no manager or it holds no profile
// yet. InitSdk tests the result for null.
std::shared_ptr<const IAdsProfile> CurrentAdsProfile() {
  if (AdsManagerDelegate* manager = AdsManagerDelegate::DelegateInstance())
    if (auto profile = manager->AdsProfile()) return profile;
  return AdEngineConfigFactory::CurrentProfile();
}

// Keeps an absent id absent instead of turning it into empty text, so the init profile can tell
// the two apart.
template <class Id>
std::optional<std::string> IdText(const std::optional<Id>& id) {
  return id ? std::optional<std::string>(id->Id()) : std::nullopt;
}

// The running core is asked first; the app spec answers while no core instance exists.
std::optional<std::string> StoreUrl() {
  // This desktop stands in for the Android build.
  if (RevaRuvCore* core = RevaRuvCore::Instance()) return core->Details().AndroidGooglePlayUrl();
  return RevaRuvCore::CurrentAppSpec()->AppDetails().AndroidGooglePlayUrl();
}

// A setting that cannot be read counts as debug off, so it never stops the start.
bool ApiDebugMode() {
  try {
    return MavoSettings::Instance().ApiDebugMode.Get();
  } catch (...) {
    return false;
  }
}

// Flattens a plug-in value for the analytics hub: a list or a map becomes one text, any other
// alternative is passed on with its own type.
ObjectValue ToObjectValue(const native::NativeValue& value) {
  return std::visit(
      [&value](const auto& v) -> ObjectValue {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, native::NativeList> || std::is_same_v<V, native::NativeMap>) {
          return value.ToText();
        } else {
          return v;
        }
      },
      value.Raw());
}

// The way back for TrackEvent parameters: an empty value stays an entry with an empty native
// value, so no key is lost.
native::NativeMap ToNativeMap(const ObjectMap& map) {
  native::NativeMap out;
  for (const auto& [key, value] : map)
    out[key] = std::visit([](const auto& v) -> native::NativeValue {
      using V = std::decay_t<decltype(v)>;
      if constexpr (std::is_same_v<V, std::monostate>) {
        return native::NativeValue();
      } else {
        return native::NativeValue(v);
      }
    }, value);
  return out;
}

// Accepts a std::string or a non-null const char*; the pointer form of any_cast gives null for
// another type instead of throwing. Anything else, or a name no member has, gives nullopt, and the
// caller picks the default.
std::optional<plexaads::AdPlatformType> ParsePlatform(const std::any& argument) {
  std::string text;
  if (const auto* s = std::any_cast<std::string>(&argument)) {
    text = *s;
  } else if (const auto* c = std::any_cast<const char*>(&argument); c && *c) {
    text = *c;
  } else {
    return std::nullopt;
  }
  for (const auto& member : EnumMembers(plexaads::AdPlatformType{})) {
    const std::string_view name = member.name;
    // The length test comes first because std::equal takes its length from the name alone and
    // would read past a shorter text. The letters are then compared without regard to case, so
    // "max" finds MAX while "ma" is dropped by its length.
    if (name.size() == text.size() &&
        std::equal(name.begin(), name.end(), text.begin(), [](char a, char b) {
          return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        }))
      return member.value;
  }
  return std::nullopt;
}

// A bridge call started and left to run: neither its failure nor a throw at the call reaches the
// caller (an unobserved failure goes to the engine log).
engine::Task<void> Started(std::function<engine::Task<void>()> call) { co_await call(); }

// The callable is moved into the frame of the coroutine Started, so the captures of a lambda live
// until its bridge call has finished. Taken by reference it would dangle as soon as Detach
// returned.
void Detach(std::function<engine::Task<void>()> call) { engine::Forget(Started(std::move(call))); }

}  // namespace

// The listener the revenue subscription reports to; the subscription is made once, a later
// listener replaces the earlier.
struct MavoPlexaAds::ImpressionSlot {
  std::mutex mutex;
  std::shared_ptr<IAdsImpressionListener> listener;

  // Copies the pointer under the lock and lets the caller use the listener without it. A listener
  // replaced in the meantime stays alive for the event that already fetched it.
  std::shared_ptr<IAdsImpressionListener> Get() {
    std::lock_guard lock(mutex);
    return listener;
  }
};

// What distinguishes the four factories.
struct MavoPlexaAds::FactoryRecipe {
  // Cache and semaphore are pointers to members, so a recipe belongs to no particular engine
  // object. The two must be of the same format: the semaphore guards the making of the units that
  // go into that cache.
  AdsUnitMap MavoPlexaAds::*cache;
  AsyncSemaphore MavoPlexaAds::*semaphore;
  plexaads::AdType format;
  const char* idName;                         // the profile's member, for the absent-id line
  engine::Task<std::string> (*defaultConfig)();  // none: no second attempt
  const char* remoteFailed;                   // the first attempt's error line
  const char* defaultFailed;                  // the last attempt's error line
  // Turns on the three debug lines in Produce: found at once, found after the wait, newly made.
  bool bannerLines;
};

namespace {

// Produce appends the failure's message directly to these texts, hence the colon and space at
// their ends.
const char* const kInterstitialRemoteFailed = "使用远程配置创建插屏广告失败,自动回滚到默认配置: ";
const char* const kInterstitialDefaultFailed = "使用默认配置创建插屏广告失败: ";
const char* const kRewardedRemoteFailed = "使用远程配置创建激励广告失败，自动回滚到默认配置: ";
const char* const kRewardedDefaultFailed = "使用默认配置创建激励广告失败: ";

}  // namespace

// The slot is made here, before any listener exists, and is shared so that the revenue callback
// can hold it without holding the engine.
MavoPlexaAds::MavoPlexaAds() : _impressions(std::make_shared<ImpressionSlot>()) {
  segmentsSource = [] { return AdsSegmentsProvider::CreateSegmentsAsync(); };
}

MavoPlexaAds::~MavoPlexaAds() = default;

std::string MavoPlexaAds::AdPlatform() const { return AdPlatform::Define("PLEXA").Name(); }

// Like the two getters below, returns a copy made under the lock: the caller can walk it while
// Produce adds units, but sees none added later.
AdsUnitMap MavoPlexaAds::InterstitialAds() const {
  std::lock_guard lock(_cachesMutex);
  return _interstitialAds;
}

AdsUnitMap MavoPlexaAds::NativeInterstitialAds() const {
  std::lock_guard lock(_cachesMutex);
  return _nativeInterstitialAds;
}

AdsUnitMap MavoPlexaAds::RewardedAds() const {
  std::lock_guard lock(_cachesMutex);
  return _rewardedAds;
}

// Null until InitSdk has stored one. The returned pointer keeps that store alive for a request
// under way even if another start replaces it.
std::shared_ptr<PlexaAdsConfigStore> MavoPlexaAds::ConfigStore() const {
  std::lock_guard lock(_storeMutex);
  return _configStore;
}

// Set just before the service is initialized, so a value here shows what was handed over, not that
// the start succeeded.
std::optional<MavoPlexaAds::PlexaAdsProfile> MavoPlexaAds::LastInitProfile() const {
  std::lock_guard lock(_storeMutex);
  return _lastInitProfile;
}

// --- start ---

MavoPlexaAds::ConfigChoice MavoPlexaAds::CreateConfig() {
  // Both launch arguments must be true; mavo_enable_mock alone leaves the remote providers in use.
  // The forced failure is read only inside this branch, and the ordinary choice fixes it to false.
  if (LaunchArgsService::GetBool("mavo_debug") == true && LaunchArgsService::GetBool("mavo_enable_mock") == true) {
    Log::W("Use PlexaAds config mock providers because mavo_enable_mock=true in debug mode.", kTag);
    return {std::make_shared<PlexaAdsConfigStore>(
                std::make_shared<MockRemoteAdEngineProfileProvider>(), std::make_shared<MockRemoteAdEngineConfigProvider>(),
                std::make_shared<MockLocalAdEngineConfigProvider>(), std::make_shared<MockRemoteAdsPlexaAdsInitProvider>()),
            LaunchArgsService::GetBool("mavo_force_ads_failed") == true};
  }
  return {std::make_shared<PlexaAdsConfigStore>(
              std::make_shared<FirebaseConfigAdEngineProfileProvider>(),
              std::make_shared<FirebaseStorageAdEngineConfigProvider>(), std::make_shared<LocalAdEngineConfigProvider>(),
              std::make_shared<FirebaseConfigPlexaAdsInitProvider>()),
          false};
}

engine::Task<bool> MavoPlexaAds::InitSdk(std::optional<MavoUser> user) {
  // The remote providers of the store are made for the main thread, so everything that asks them
  // has to follow this switch.
  co_await engine::SwitchToMainThread();
  // Comes before the ads profile is read below, so bidder profiles already present in the remote
  // configuration reach the manager ahead of that read.
  EnsureClientBidderProfilesRemoteInjectionBinding();

  ConfigChoice choice = configSource ? configSource() : CreateConfig();
  // Thrown before the member is assigned, so a store from an earlier start stays in place.
  if (!choice.store) throw plexaads::InvalidOperationException("No configuration store for the start.");
  {
    std::lock_guard lock(_storeMutex);
    // Published before the first wait that follows, so a unit requested while the start is
    // suspended already finds the store.
    _configStore = choice.store;
  }
  const PlexaAdsRemoteInitProfile initParameters = choice.store->RequestPlexaAdsInitProfile();
  // The shared pointer has to be held to the end of the start: keys and disabled unit ids are
  // still read from the profile after the co_await on the segments.
  const std::shared_ptr<const IAdsProfile> profile = CurrentAdsProfile();
  if (!profile) throw plexaads::InvalidOperationException("No ads profile for the start.");

  std::vector<plexaads::AdPlatformType> platforms = initParameters.ConfigPlatforms();
  const auto& maxSdkKey = profile->GetMaxSdkKey();
  // The MAX key and the creative key are the two required values; each missing one ends the start
  // before the segments are requested. The other app ids may be absent and travel on as nullopt.
  if (!maxSdkKey) throw ::mavo::varozu::platform::tools::ArgumentNullException("MaxSdkKey");
  std::optional<std::string> ironSource = IdText(profile->GetIronsourceAppId());
  std::optional<std::string> amazon = IdText(profile->GetAmazonAppId());
  std::optional<std::string> pangle = IdText(profile->GetPangleAppId());
  std::optional<std::string> storeUrl = StoreUrl();
  std::optional<std::string> uid2Token;
  // An empty identity is treated like none, so the engine gets no token rather than an empty one.
  // Without a user the id sent is the text "unknown".
  if (user && !user->Uid2Identity.empty()) uid2Token = user->Uid2Identity;
  const std::string userId = user ? user->Uid : std::string("unknown");
  const auto& creativeKey = profile->GetTradPlusCreativeKey();
  if (!creativeKey) throw ::mavo::varozu::platform::tools::ArgumentNullException("TradPlusCreativeKey");
  const bool debugMode = ApiDebugMode();

  SegmentCollection segments = co_await CreateSegmentCollection();

  const auto& b2b = profile->GetMaxDisabledB2BAdUnitIds();
  std::optional<std::vector<std::string>> b2bIds = b2b ? b2b->Ids() : std::nullopt;
  // The values gathered before the co_await are moved in here and must not be read afterwards. The
  // disabled unit ids and the bidder profiles are read only now, after the wait.
  PlexaAdsProfile plexaProfile(std::move(platforms), maxSdkKey->Id(), std::move(ironSource), std::move(amazon),
                               std::move(pangle), std::move(storeUrl), std::move(uid2Token), userId, creativeKey->Id(),
                               debugMode, std::move(segments), std::move(b2bIds),
                               BuildClientBidderProfiles(profile->GetClientBidderProfiles()), choice.forceLoadedFailed);
  {
    std::lock_guard lock(_storeMutex);
    _lastInitProfile = plexaProfile;
  }
  // The uid is a personal identifier: the line shows it masked.
  Log::I("[PlexaAds InitSdk] Uid:" + StringExtensions::ToSecretString(user ? user->Uid : std::string(), 3) +
             " B2B:" + (b2b ? b2b->ToString() : std::string()) + " initParam:" + initParameters.ConfigPlatformString(),
         kTag);

  plexaads::PlexaAdsService& service = plexaads::PlexaAdsService::Instance();
  // One subscription per engine, whatever the number of starts: each plug-in event is logged once.
  if (!_analyticsSubscribed) {
    _analyticsSubscribed = true;
    // Made before Initialize is called, so events the plug-in reports during its own start are
    // logged as well.
    _analyticsSubscription = service.AnalyticsEventStream().Subscribe(
        [](const std::shared_ptr<const plexaads::AnalyticsEvent>& event) {
          // The data is copied out on the reporting thread. The posted call then owns its name and
          // values and needs nothing of the event.
          ObjectMap data;
          for (const auto& [key, value] : event->Data()) data[key] = ToObjectValue(value);
          // The hub keeps its event list on the main thread; the plug-in reports on its own.
          engine::Engine* live = engine::Engine::TryCurrent();
          // With no engine running there is no main thread to post to, and the event is dropped.
          if (!live) return;
          auto log = [name = event->EventName(), data = std::move(data)] {
            MavoAnalytics::Instance().LogMavoEvent(name, data);
          };
          if (live->IsMainThread()) {
            log();
          } else {
            live->PostToMain(std::move(log));
          }
        });
  }
  // The service's answer is the result of the start and its failure reaches the caller; the store,
  // the last profile and the subscriptions stay as they are then.
  co_return co_await service.Initialize(plexaProfile);
}

void MavoPlexaAds::EnsureClientBidderProfilesRemoteInjectionBinding() {
  if (_clientBidderProfilesRemoteBindingApplied) return;
  // Set before the work, so a later start returns at the test above and adds no second
  // subscription.
  _clientBidderProfilesRemoteBindingApplied = true;
  // This attempt asks for no fetch status, so values already available count without waiting for a
  // fetch. The stream below acts only after a successful one; if the replayed snapshot is such a
  // one, the same list can be handed over again under the other trigger.
  TryInjectClientBidderProfilesFromRemoteConfig("startup");
  // The stream replays the active snapshot at once, then each activation, on the main thread.
  _clientBidderProfilesRemoteSubscription =
      RemoteConfigService().ObserveConfigGetter().Subscribe([](const IRemoteConfig::Getter& snapshot) {
        // The snapshot serves only as a signal: the values themselves are read again from the
        // service by the call that follows.
        if (snapshot && snapshot->LastFetchStatus() == RemoteConfigLastFetchStatus::Success)
          TryInjectClientBidderProfilesFromRemoteConfig("remote_config");
      });
}

// Every failure, in reading or in handing over, ends here as a warning, so neither the start nor
// the stream's callback is broken by a bad remote value.
void MavoPlexaAds::TryInjectClientBidderProfilesFromRemoteConfig(const std::string& trigger) {
  try {
    std::string sourceKey;
    std::optional<std::vector<ClientBidderProfile>> profiles = ResolveClientBidderProfilesFromRemoteConfig(sourceKey);
    // An absent or empty list changes nothing, so a remote value cannot clear profiles already in
    // use.
    if (!profiles || profiles->empty()) return;
    // The manager is told the origin as trigger, colon and key: "startup:" followed by the key
    // that supplied the list.
    AdsManagerDelegate::RequireInstance().InjectClientBidderProfiles(std::move(*profiles), trigger + ":" + sourceKey);
  } catch (...) {
    Log::W("TryInjectClientBidderProfilesFromRemoteConfig failed: " + Message(std::current_exception()), kTag);
  }
}

// Looks in two places: the dedicated key, then the member "client_bidder_profiles" inside the init
// parameters. The key is written to sourceKey before each look, so it names the origin only when a
// list is returned.
std::optional<std::vector<ClientBidderProfile>> MavoPlexaAds::ResolveClientBidderProfilesFromRemoteConfig(
    std::string& sourceKey) {
  IRemoteConfig& remote = RemoteConfigService();
  sourceKey = ClientBidderProfilesKey;
  std::optional<std::vector<ClientBidderProfile>> dedicated =
      ClientBidderProfile::FromJsonList(remote.GetString(ClientBidderProfilesKey, ""));
  // An empty dedicated list is not final; the search goes on in the init parameters.
  if (dedicated && !dedicated->empty()) return dedicated;

  sourceKey = InitParametersKey;
  const std::string text = remote.GetString(InitParametersKey, "");
  // Blank text is the ordinary case of a value not set, so it returns without the warning a parse
  // error would bring.
  if (Blank(text)) return std::nullopt;
  try {
    const engine::Json parameters = engine::Json::parse(text);
    // Caught just below, so a text such as "[1]", valid JSON but no object, is logged in the same
    // way as one that does not parse.
    if (!parameters.is_object()) throw std::invalid_argument("the init parameters are not a JSON object");
    const auto member = parameters.find("client_bidder_profiles");
    if (member == parameters.end() || !member->is_array()) return std::nullopt;
    // Turned back into text so that both places go through the same list parser.
    return ClientBidderProfile::FromJsonList(member->dump());
  } catch (...) {
    Log::W("ResolveClientBidderProfilesFromRemoteConfig parse failed: " + Message(std::current_exception()), kTag);
    return std::nullopt;
  }
}

std::optional<std::vector<MavoPlexaAds::PlexaAdsClientBidderProfile>> MavoPlexaAds::BuildClientBidderProfiles(
    const std::vector<ClientBidderProfile>& profiles) {
  std::vector<PlexaAdsClientBidderProfile> out;
  for (const ClientBidderProfile& profile : profiles) {
    // An entry without a usable id is left out, and the rest of the list still counts.
    if (Blank(profile.Id())) continue;
    const native::NativeValue config = plexaads::conversion::ToNative(profile.Config());
    // Points into `config`, so it is valid only within this pass of the loop; the map is copied
    // into the new entry. A configuration that is no map gives an empty one.
    const native::NativeMap* map = config.If<native::NativeMap>();
    out.emplace_back(profile.Id(), profile.DefaultTimeoutMs(), map ? *map : native::NativeMap());
  }
  // When nothing is left the answer is nullopt, not an empty list, so the init profile shows the
  // profiles as absent.
  if (out.empty()) return std::nullopt;
  return out;
}

// Segments are optional for the start: a failing source costs only them, with a warning.
engine::Task<MavoPlexaAds::SegmentCollection> MavoPlexaAds::CreateSegmentCollection() {
  std::vector<plexaads::Segment> segments;
  std::exception_ptr failure;
  try {
    for (SegmentData& data : co_await segmentsSource()) segments.emplace_back(data.Key, std::move(data.Values));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    Log::W("CreateSegmentCollection failed: " + Message(failure), kTag);
    // A failure halfway through the loop would leave some segments behind; they are dropped so the
    // collection is either complete or empty.
    segments.clear();
  }
  co_return SegmentCollection(std::move(segments));
}

// --- units ---

template <class Unit>
static engine::Task<std::shared_ptr<Ads>> MakeUnit(std::shared_ptr<Unit> unit,
                                                   engine::Task<std::string> (*config)(),
                                                   std::shared_ptr<PlexaAdsConfigStore> store, plexaads::AdType format) {
  // `config` none: the store's configuration of the format.
  std::string json;
  // A given builder needs no store, which is why the second attempt in Produce can succeed before
  // the engine has started. Without a builder, a missing store throws and is handled there like
  // any failed attempt.
  if (config) {
    json = co_await config();
  } else {
    if (!store) throw plexaads::InvalidOperationException("The engine has not started.");
    json = co_await store->RequestAdEngineConfig(format);
  }
  // Create must finish before Init runs. A throw from either leaves without returning the unit, so
  // Produce never caches a half-made one.
  co_await unit->Create(std::move(json));
  unit->Init();
  co_return unit;
}

// Looks in the cache, waits for the format's semaphore, looks again, and only then makes a unit.
// `recipe` is a reference used after suspensions, so it must outlive the task; the getters pass
// static objects.
engine::Task<std::shared_ptr<Ads>> MavoPlexaAds::Produce(const FactoryRecipe& recipe, framework::AdUnitId unitId,
                                                         std::shared_ptr<AdsLifecycleObserver> observer) {
  // Keeps the engine alive while the coroutine is suspended, since the cache and semaphore used
  // later are its members. For an engine not owned by a shared_ptr this is just null, where
  // shared_from_this would throw.
  const auto keep = weak_from_this().lock();
  AdsUnitMap& cache = this->*recipe.cache;
  // Locks only for the lookup and returns a copied pointer, so the mutex is never held across a
  // co_await.
  const auto cached = [&]() -> std::shared_ptr<Ads> {
    std::lock_guard lock(_cachesMutex);
    auto found = cache.find(unitId);
    return found == cache.end() ? nullptr : found->second;
  };
  if (auto unit = cached()) {
    if (recipe.bannerLines) Log::D("返回缓存的Banner广告: " + unitId.ToString(), kTag);
    co_return unit;
  }
  AsyncSemaphore& semaphore = this->*recipe.semaphore;
  co_await semaphore.WaitAsync();
  // Gives the permit back on every way out, a co_return or an exception included; a lost permit
  // would hold up later requests of the format. Being declared after `keep`, it is destroyed
  // first, while the semaphore still exists.
  struct Release {
    AsyncSemaphore& semaphore;
    ~Release() { semaphore.Release(); }
  } release{semaphore};
  // Needed because of the wait: if two requests ask for the same new id and the second waits while
  // the first makes the unit, the second finds it here and returns the same object.
  if (auto unit = cached()) {
    if (recipe.bannerLines) Log::D("从等待后缓存返回Banner广告: " + unitId.ToString(), kTag);
    co_return unit;
  }

  // Read after the wait, so a store set by a start in the meantime is the one used.
  const std::shared_ptr<PlexaAdsConfigStore> store = ConfigStore();
  std::shared_ptr<Ads> made;
  std::exception_ptr failure;
  try {
    switch (recipe.format) {
      case plexaads::AdType::Interstitial:
        made = co_await MakeUnit(std::make_shared<PlexaAdsInterstitial>(unitId), nullptr, store, recipe.format);
        break;
      case plexaads::AdType::NativeInterstitial:
        made = co_await MakeUnit(std::make_shared<PlexaAdsNativeInterstitial>(unitId), nullptr, store, recipe.format);
        break;
      case plexaads::AdType::Rewarded:
        made = co_await MakeUnit(std::make_shared<PlexaAdsRewarded>(unitId), nullptr, store, recipe.format);
        break;
      // Banner is the remaining format, and the only one whose unit takes the observer.
      default:
        made = co_await MakeUnit(std::make_shared<PlexaAdsBanner>(unitId, observer), nullptr, store, recipe.format);
        break;
    }
  } catch (...) {
    // The failure is kept and dealt with after the block, because C++ allows no co_await inside a
    // catch handler and the second attempt has to wait.
    failure = std::current_exception();
  }
  if (failure && recipe.defaultConfig) {
    Log::E(recipe.remoteFailed + Message(failure), kTag);
    // Cleared so that the second attempt alone decides; left set, the test below would discard a
    // unit made successfully from the default configuration.
    failure = nullptr;
    try {
      // Only the interstitial and rewarded recipes carry a default builder, so the other branch
      // means rewarded. Giving another format a builder needs a branch of its own here. Each
      // attempt makes a new unit object, so nothing is left over from the failed one.
      if (recipe.format == plexaads::AdType::Interstitial)
        made = co_await MakeUnit(std::make_shared<PlexaAdsInterstitial>(unitId), recipe.defaultConfig, store,
                                 recipe.format);
      else
        made = co_await MakeUnit(std::make_shared<PlexaAdsRewarded>(unitId), recipe.defaultConfig, store,
                                 recipe.format);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  // The caller gets the fake unit rather than an error or null. It is not put in the cache, so the
  // next request for this id tries again from the start.
  if (failure) {
    Log::E(recipe.defaultFailed + Message(failure), kTag);
    co_return FakeAds::Instance();
  }
  {
    std::lock_guard lock(_cachesMutex);
    cache.try_emplace(unitId, made);
  }
  if (recipe.bannerLines) Log::D("新建Banner广告并加入缓存: " + unitId.ToString(), kTag);
  co_return made;
}

engine::Task<std::shared_ptr<Ads>> MavoPlexaAds::GetInterstitialAds(AdId id) {
  framework::AdUnitId unitId = id.AdUnitId;
  // Only an empty id is replaced by the profile's. An id of spaces is not empty, stays as given
  // and is stopped by the blank test below.
  if (unitId.Id().empty()) unitId = CurrentAdsProfile()->GetInterstitialId().value_or(framework::AdUnitId::Invalid());
  if (Blank(unitId.Id())) {
    Log::E("InterstitialId is empty, skip creating Interstitial engine.", kTag);
    // This function is no coroutine, so the answer is wrapped in a finished task. Nothing is
    // cached, and a later call with a usable id makes the unit.
    return engine::FromResult(std::shared_ptr<Ads>(FakeAds::Instance()));
  }
  // Static because Produce holds a reference to it while suspended; a plain local would be gone
  // once this function had returned the task.
  static const FactoryRecipe recipe{&Engine::_interstitialAds,
                                &Engine::_interstitialAdsSemaphore,
                                plexaads::AdType::Interstitial,
                                "InterstitialId",
                                &AdEngineConfigFactory::BuildInterstitialAdsConfigJson,
                                kInterstitialRemoteFailed,
                                kInterstitialDefaultFailed,
                                false};
  return Produce(recipe, std::move(unitId), nullptr);
}

engine::Task<std::shared_ptr<Ads>> MavoPlexaAds::GetNativeInterstitialAds(AdId id) {
  framework::AdUnitId unitId = id.AdUnitId;
  // Here the profile's id steps in only for the invalid AdId as a whole; any other AdId with a
  // blank unit id ends at the fake unit.
  if (id == AdId::Invalid())
    unitId = CurrentAdsProfile()->GetNativeInterstitialId().value_or(framework::AdUnitId::Invalid());
  if (Blank(unitId.Id())) {
    Log::W("NativeInterstitialId is empty, skip creating NativeInterstitial engine.", kTag);
    return engine::FromResult(std::shared_ptr<Ads>(FakeAds::Instance()));
  }
  // No default builder: one attempt, and a failure leads straight to the last error line. The
  // empty text is never printed, as Produce reads it only before a second attempt.
  static const FactoryRecipe recipe{&Engine::_nativeInterstitialAds,
                                &Engine::_nativeInterstitialAdsSemaphore,
                                plexaads::AdType::NativeInterstitial,
                                "NativeInterstitialId",
                                nullptr,
                                "",
                                "使用默认配置创建 NativeInterstitial 广告失败: ",
                                false};
  return Produce(recipe, std::move(unitId), nullptr);
}

engine::Task<std::shared_ptr<Ads>> MavoPlexaAds::GetRewardsAds() {
  // Rewarded units have no id from the caller; the profile's is the only source.
  const framework::AdUnitId unitId = CurrentAdsProfile()->GetRewardsId().value_or(framework::AdUnitId::Invalid());
  if (Blank(unitId.Id())) {
    Log::E("RewardsId is empty, skip creating Rewarded engine.", kTag);
    return engine::FromResult(std::shared_ptr<Ads>(FakeAds::Instance()));
  }
  static const FactoryRecipe recipe{&Engine::_rewardedAds,
                                &Engine::_rewardedAdsSemaphore,
                                plexaads::AdType::Rewarded,
                                "RewardsId",
                                &AdEngineConfigFactory::BuildRewardedAdsConfigJson,
                                kRewardedRemoteFailed,
                                kRewardedDefaultFailed,
                                false};
  return Produce(recipe, unitId, nullptr);
}

engine::Task<std::shared_ptr<Ads>> MavoPlexaAds::CreateBannerAds(std::string,
                                                               std::shared_ptr<AdsLifecycleObserver> observer) {
  // The unit id comes from the profile, never from the string argument. The observer goes to the
  // banner's constructor, so it counts for the call that makes the unit.
  const framework::AdUnitId unitId = CurrentAdsProfile()->GetBannerId().value_or(framework::AdUnitId::Invalid());
  if (Blank(unitId.Id())) {
    Log::E("BannerId is empty, skip creating Banner engine.", kTag);
    return engine::FromResult(std::shared_ptr<Ads>(FakeAds::Instance()));
  }
  static const FactoryRecipe recipe{&Engine::_bannerAds,
                                &Engine::_bannerAdsSemaphore,
                                plexaads::AdType::Banner,
                                "BannerId",
                                nullptr,
                                "",
                                "创建Banner广告失败: ",
                                true};
  return Produce(recipe, unitId, std::move(observer));
}

std::set<framework::AdType> MavoPlexaAds::GetSupportedAdType() const {
  using framework::AdType;
  return {AdType::Banner, AdType::Interstitial, AdType::Native, AdType::Rewarded};
}

std::optional<std::string> MavoPlexaAds::GetConfig(const std::string&) const {
  throw plexaads::NotImplementedException();
}

std::vector<std::shared_ptr<AnalyticsTransmitter>> MavoPlexaAds::BuildAdsEventTrackingTransmitters(
    const AdsEventTrackingConfig& config) {
  std::vector<std::shared_ptr<AnalyticsTransmitter>> transmitters;
  // Only the Axon strategy yields a transmitter; a configuration without it gives an empty list.
  auto axon = config.Strategies.find(AdsEventTrackingType::Axon);
  if (axon != config.Strategies.end()) transmitters.push_back(PlexaAxonEventTrackingTransmitter::Prepare(axon->second));
  return transmitters;
}

// --- commands ---

engine::Task<std::any> MavoPlexaAds::Invoke(std::string method, std::any argument) {
  // The detached calls below capture this by reference and may outlive Invoke, which works because
  // it names the singleton and no local. Method names are matched exactly, letter case included;
  // an unknown one does nothing and gets the empty answer.
  plexaads::PlexaAdsService& service = plexaads::PlexaAdsService::Instance();
  if (method == "openDebugger") {
    std::optional<plexaads::AdPlatformType> platform = ParsePlatform(argument);
    if (!platform) {
      Log::W("Invalid argument for OpenDebugger: expected AdPlatformType as string. Using default value : MAX", kTag);
      platform = plexaads::AdPlatformType::MAX;
    }
    // The platform is copied into the lambda, as the optional ends with this block.
    Detach([&service, platform = *platform] { return service.OpenDebugger(platform); });
  } else if (method == "afterAcceptPrivacy") {
    Detach([&service] { return service.AfterAcceptPrivacy(); });
  } else if (method == "updateOrientation") {
    // any_cast matches the exact type: a long or the orientation enum itself is refused and
    // logged.
    if (const auto* value = std::any_cast<int>(&argument)) {
      Detach([&service, orientation = static_cast<plexaads::PlexaAdsOrientation>(*value)] {
        return service.UpdateOrientation(orientation);
      });
    } else {
      Log::E("Invalid argument for UpdateOrientation: expected int.", kTag);
    }
  } else if (method == "isTablet") {
    // Run on the spot so that a throw at the call becomes a failed task, giving the caller one way
    // to see errors.
    engine::Task<bool> answer = [&service]() -> engine::Task<bool> {
      try {
        return service.IsTablet();
      } catch (...) {
        return engine::FromException<bool>(std::current_exception());
      }
    }();
    // The answer holds the Task<bool> itself, not a bool: the caller casts to that type and then
    // awaits it.
    return engine::FromResult(std::any(std::move(answer)));
  } else if (method == "updateUid2Token") {
    // Takes only a std::string; a const char*, which openDebugger accepts, is refused here.
    if (const auto* token = std::any_cast<std::string>(&argument)) {
      Detach([&service, token = *token] { return service.UpdateUid2Token(token); });
    } else {
      Log::E("Invalid argument for UpdateUid2Token: expected string.", kTag);
    }
  } else if (method == "TrackEvent") {
    if (const auto* bundle = std::any_cast<AdsEventBundle>(&argument)) {
      // Name and parameters are copied out of the bundle, because `argument` is gone once Invoke
      // has returned.
      Detach([&service, name = bundle->EventName, parameters = ToNativeMap(bundle->Parameters)] {
        return service.AxonEventTrace(name, parameters);
      });
    } else {
      Log::E("Invalid argument for TrackEvent.", kTag);
    }
  }
  // Reached by every command except isTablet. The calls have been started, not awaited, so the
  // empty answer says nothing about their success.
  return engine::FromResult(std::any());
}

// --- paid impressions ---

engine::Task<ImpressionData> MavoPlexaAds::BuildImpressionDataAsync(
    std::shared_ptr<const plexaads::AdRevenuePaid> event) {
  // The relay factory gathers the bundle, and its JSON is read back as impression data, so both
  // sides have to agree on the JSON's field names.
  const PlexaAdsEventBundle bundle = co_await PlexaAdsRelayEventBundleFactory::BuildRevenuePaidBundle(std::move(event));
  co_return ImpressionData::FromJson(bundle.ToJson());
}

namespace {

engine::Task<void> ReportImpression(std::shared_ptr<const plexaads::AdRevenuePaid> event,
                                    std::shared_ptr<IAdsImpressionListener> listener) {
  const ImpressionData data = co_await MavoPlexaAds::BuildImpressionDataAsync(std::move(event));
  Log::D(data.ToString(), kTag);
  // Without a listener the impression is only logged. The listener's own task is not awaited, so
  // its later failure does not come back through this coroutine.
  if (listener) engine::Forget(listener->OnAdsImpression(data));
}

}  // namespace

void MavoPlexaAds::SetAdsImpressionListener(std::shared_ptr<IAdsImpressionListener> listener) {
  {
    std::lock_guard lock(_impressions->mutex);
    // Stored before the subscription is made, so the first event already finds it. A null listener
    // is accepted and leaves later impressions with the log line alone.
    _impressions->listener = std::move(listener);
  }
  // One subscription: a second listener must not double every impression.
  std::call_once(_revenueSubscribed, [this] {
    // The callback holds the slot and not the engine, so the mutex it locks exists for as long as
    // the callback does. Should Subscribe throw, call_once does not count as done and the next
    // call tries again.
    _revenueSubscription = plexaads::PlexaAdsService::Instance().RevenuePaidStream().Subscribe(
        [slot = _impressions](const std::shared_ptr<const plexaads::AdRevenuePaid>& event) {
          // The listener is fetched when the event arrives, so one set while the bundle is being
          // built receives only the events after it.
          engine::Forget(ReportImpression(event, slot->Get()), [](std::exception_ptr error) {
            Log::E("Unhandled error in the paid impression handler: " + Message(error), kTag);
          });
        });
  });
}

}  // namespace mavo::sdk::framework::ads::plexa
