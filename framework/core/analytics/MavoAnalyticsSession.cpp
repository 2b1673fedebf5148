// The hub's start-up and session properties: the stored ids and the A/B bucket, the info
// properties, the ids refreshed, the custom signals, and the start of the maker's uploader.
#include <cstdio>
#include <exception>

#include "engine/core/Async.h"
#include "framework/core/analytics/AnalyticsMavo.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/appspec/AppSpec.h"
#include "framework/core/device/DeviceUtils.h"
#include "framework/core/device/PlatformUtils.h"
#include "framework/core/settings/MavoSettings.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/utils/TimeUtil.h"
#include "platform/firebase/FirebaseAnalytics.h"
#include "framework/core/log/Log.h"
#include "framework/core/remoteconfig/RemoteConfigManager.h"
#include "framework/core/storage/CommonPropertyExtension.h"
#include "framework/core/storage/CommonPropertyKeys.h"
#include "framework/core/storage/DefaultAppPropertyExtension.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/core/utils/MavoFoundation.h"
#include "framework/core/utils/Murmur3.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "Analytics";
constexpr const char* kUserPropertyGroup = "user_property";
constexpr const char* kRevaRuvVersion = "1.0.0";  // the framework version the uploader reports

// The key is built on the first call and then reused, so no PropertyKey is constructed during
// static initialization.
const storage::PropertyKey& FirstOpenTimeKey() {
  static const storage::PropertyKey key = storage::PropertyKey::DeviceScopeGeneral("first_open_time", "analytics");
  return key;
}

const storage::PropertyKey& FbAdRevenueDaysKey() {
  static const storage::PropertyKey key = storage::PropertyKey::General("fb_ad_revenue_days", "ads");
  return key;
}

// Only the low eight bits are printed, so the result is exactly two uppercase digits and fits the
// three-byte buffer with its terminator: 10 gives "0A" and 255 gives "FF".
std::string Hex2(uint32_t value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
  return text;
}

}  // namespace

// The write is started but not awaited, so the caller cannot tell when it ends. Before the
// property store is initialized the value is dropped, not queued.
void MavoAnalytics::StoreUserProperty(const std::string& key, const std::string& value) {
  if (!storage::AppProperty::IsInitialized()) return;
  MavoFoundation::SafeRun([&] {
    engine::Forget(storage::AppProperty::Instance().SetString(
        storage::PropertyKey::General(key, kUserPropertyGroup, kUserPropertyGroup), value));
  });
}

// One tagged load supplies every stored value used here, so the ids come from a snapshot taken
// before the later awaits. Stored ids are applied with false, while RefreshIds passes true for the
// ones it has just obtained.
engine::Task<void> MavoAnalytics::ApplyLatestProperties() {
  if (!storage::AppProperty::IsInitialized()) co_return;
  auto& properties = storage::AppProperty::Instance();
  const storage::PropertyBundle stored = co_await properties.LoadValuesByTag("analytics");
  using storage::PropertyKeys;
  if (auto id = stored.GetString(PropertyKeys::AnalyticsUserId())) ApplyUserId(*id, false);
  if (auto id = stored.GetString(PropertyKeys::AnalyticsAdId())) ApplyGoogleAdId(*id, false);
  if (auto id = stored.GetString(PropertyKeys::AnalyticsFirebaseId())) ApplyFirebaseId(*id, false);
  // The default of -1 marks a bucket that was never stored, since computed buckets lie between 0
  // and 255.
  int32_t bucket = stored.GetInt(PropertyKeys::AnalyticsBucketGroup(), -1);
  if (bucket < 0) {
    const std::string deviceId = co_await storage::CommonPropertyExtension::GetDeviceId();
    // The low byte of the hash is the bucket, so one device id gives one result: a hash of
    // 0x1234ABCD gives 0xCD, stored as 205 and reported as "CD". Changing the seed or the mask
    // would move devices that have no stored bucket yet.
    bucket = static_cast<int32_t>(Murmur3::Hash32(deviceId, 0) & 0xFFu);
    co_await properties.SetInt(PropertyKeys::AnalyticsBucketGroup(), bucket);
  }
  co_await SetUserProperty("mavo_ab_group", Hex2(static_cast<uint32_t>(bucket)));
  if (auto id = stored.GetString(PropertyKeys::AnalyticsAppsflyerId())) ApplyAppsFlyerId(*id, false);
}

// The two coroutines are started without waiting, so their properties may be set after this method
// returns. The two uid values go straight to Firebase instead of through SetUserProperty.
void MavoAnalytics::LogInfo() {
  engine::Forget(ApplyFirstOpenTime());
  engine::Forget(ApplyLifetimeDays());
  MavoFoundation::SafeRun([] {
    auto& firebase = platform::firebase::FirebaseAnalytics::Instance();
    firebase.SetUserProperty("unique_uid", AnalyticsMavo::Instance().GetUniqueUid());
    firebase.SetUserProperty("const_uid", AnalyticsMavo::Instance().GetConstUid());
  });
}

// The time comes from the first positive source: the stored value, then the install time, then the
// current time. The fallback is written back so that later calls report the same moment.
engine::Task<void> MavoAnalytics::ApplyFirstOpenTime() {
  if (!storage::AppProperty::IsInitialized()) co_return;
  auto& properties = storage::AppProperty::Instance();
  int64_t firstOpen = co_await properties.GetLong(FirstOpenTimeKey(), 0);
  if (firstOpen <= 0) {
    firstOpen = co_await properties.GetLong(storage::CommonPropertyKeys::FirstInstallTime(), 0);
    if (firstOpen <= 0) firstOpen = TimeUtil::GetCurrentTimeStamp();
    co_await properties.SetLong(FirstOpenTimeKey(), firstOpen);
  }
  co_await SetUserProperty("first_open_time", std::to_string(firstOpen));
}

engine::Task<void> MavoAnalytics::ApplyLifetimeDays() {
  if (!storage::AppProperty::IsInitialized()) co_return;
  // The recalculation is awaited before the count is read, so the logged number is not taken ahead
  // of it.
  co_await storage::DefaultAppPropertyExtension::CalculateLtDays();
  const int32_t days = co_await storage::CommonPropertyExtension::GetLtDays();
  Log::D("ApplyLt: " + std::to_string(days), kTag);
}

// The three refreshes are independent. A failed instance id is caught and logged, so the
// transmitters and the advertising id still get their turn.
engine::Task<void> MavoAnalytics::RefreshIds() {
  try {
    const std::string id = co_await GetAppInstanceId();
    ApplyFirebaseId(id, true);
  } catch (...) {
    Log::W("GetAppInstanceId error " + engine::DescribeException(std::current_exception()), kTag);
  }
  DispatchOrPending(
      [this]() -> engine::Task<void> {
        // SafeRun wraps each RefreshId call rather than the whole loop, so it deals with one
        // transmitter at a time.
        for (const auto& t : SnapshotTransmitters()) MavoFoundation::SafeRun([&] { t->RefreshId(); });
        co_return;
      },
      "<RID>NA", TransmitterLifecycleState::Initialized);
  try {
    ApplyGoogleAdId(PlatformUtils::AndroidAdvertiserId(), true);
  } catch (...) {
    Log::W("InitAdjust GetGoogleAdId error " + engine::DescribeException(std::current_exception()), kTag);
  }
}

void MavoAnalytics::RefreshSession() {
  LogInfo();
  engine::Forget(RefreshIds());
}

engine::Task<void> MavoAnalytics::RefreshSdkCustomSignals() {
  try {
    ObjectMap signals;
    // This stays empty both when the store is not initialized and when no value is stored. In
    // either case the signal is left out, and the build number is still sent.
    std::optional<std::string> days;
    if (storage::AppProperty::IsInitialized()) {
      days = co_await storage::AppProperty::Instance().GetStringOrNull(FbAdRevenueDaysKey());
    }
    if (days) {
      // Text that parses as a whole number is sent as a number, and other text is sent unchanged.
      if (auto n = storage::PropertyCodec::ToLong(*days)) {
        signals["fb_ad_revenue_days"] = *n;
      } else {
        signals["fb_ad_revenue_days"] = *days;
      }
    } else {
      Log::D("fb_ad_revenue_days is null", kTag);
    }
    signals["revaruv_build_number"] = MavoSettings::Instance().BuildNumber.Get();
    Log::D("Custom Signals => add mavo signals: fb_ad_revenue_days=" + days.value_or("null") +
               " revaruv_build_number=" + MavoSettings::Instance().BuildNumber.Get(),
           kTag);
    // The inner try gives a failed send its own log message, apart from errors while the signals
    // are gathered.
    try {
      co_await RemoteConfigManager::Instance().SetCustomSignals(std::move(signals));
    } catch (...) {
      Log::W("SetCustomSignals error: " + engine::DescribeException(std::current_exception()), kTag);
    }
  } catch (...) {
    Log::W("RefreshSdkCustomSignals error: " + engine::DescribeException(std::current_exception()), kTag);
  }
}

// The strings are taken by value so that they live in the coroutine frame and remain valid across
// the awaits. The generation is read before the first await, so a change during the wait can be
// noticed.
engine::Task<void> MavoAnalytics::InitMavo(std::string firebaseId, std::string deviceId) {
  const std::uint64_t generation = _generation;
  if (deviceId.empty() && storage::AppProperty::IsInitialized()) {
    deviceId = co_await storage::CommonPropertyExtension::GetDeviceId();
  }
  std::string deviceInfo;
  // A failure here leaves the device info empty, and the uploader is still started.
  try {
    deviceInfo = (co_await DeviceUtils::BuildDeviceInfo(deviceId)).ToJson();
  } catch (...) {
    Log::W("InitMavo device info error " + engine::DescribeException(std::current_exception()), kTag);
  }
  // While this coroutine was suspended the generation may have moved on, or another call may have
  // finished the start. No await follows, so nothing can suspend this call between the check and
  // the change of state.
  if (generation != _generation || _uploaderState == RevaRuvState::Initialized) co_return;
  AnalyticMavoInitBundle bundle;
  if (RevaRuvCore* revaRuv = RevaRuvCore::Instance(); revaRuv && revaRuv->GetAppSpec()) {
    bundle.appId = revaRuv->GetAppSpec()->AppDetails().AppId();
  }
  bundle.deviceInfo = std::move(deviceInfo);
  bundle.firebaseId = firebaseId;
  bundle.revaRUVVersion = kRevaRuvVersion;
  bundle.countryCode = PlatformUtils::CountryCode();
  bundle.isDebug = true;
  // An empty optional means that there is no configuration, which differs from an explicit false.
  bundle.enableSerialUpload = _config ? std::optional<bool>(_config->EnableSerialUpload) : std::nullopt;
  bundle.mavoAnalyticsExpValue = "";
  // Both handlers compare the generation they captured with the current one, so calls from an
  // earlier start are ignored. They hold a plain this pointer, so this object must outlive them.
  bundle.logDevAuditHandler = [this, generation](const ObjectMap& data) {
    if (generation == _generation) LogDevAudit(data);
  };
  bundle.logCrashlyticsHandler = [this, generation](std::exception_ptr error) {
    if (generation == _generation) LogException(error);
  };
  MavoFoundation::SafeRun([&] { AnalyticsMavo::Instance().Initialize(bundle); });
  _uploaderState = RevaRuvState::Initialized;
  // The state is already Initialized when the queued actions run. The queue is moved to a local
  // first, so an action that queues another does not alter the container being looped over, and
  // the clear gives the moved-from member a known empty state.
  auto pending = std::move(_pendingUploader);
  _pendingUploader.clear();
  for (auto& action : pending) MavoFoundation::SafeRun(action);
}

}  // namespace mavo::sdk::framework
