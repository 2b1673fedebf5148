// The hub's reports beside events, screens and properties: the identifiers, consents, ad and
// revenue events, purchases, exceptions and the uploader's audits.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>

#include "engine/core/Async.h"
#include "engine/storage/Json.h"
#include "framework/core/analytics/AnalyticsMavo.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/analytics/MavoAnalyticsStrategy.h"
#include "framework/core/consent/flow/MavoConsentFlow.h"
#include "framework/core/device/PlatformUtils.h"
#include "framework/core/log/Log.h"
#include "framework/core/log/OfflineLog.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/DefaultAppPropertyExtension.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/core/utils/AsyncSemaphore.h"
#include "framework/core/utils/DateTimeUtils.h"
#include "framework/core/utils/MavoFoundation.h"
#include "framework/core/utils/ObjectJson.h"
#include "framework/core/utils/StringExtensions.h"
#include "platform/facebook/FacebookAppEvents.h"
#include "platform/firebase/FirebaseAnalytics.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "Analytics";
constexpr const char* kJournal = "analytics";
// These two would produce the names "001" and "02", which are the endings of the fixed events of
// LogAdRevenue001 and LogAdRevenue020; a cumulative total under the same name would mix with them.
constexpr double kReservedThresholds[] = {0.01, 0.2};
// A running total that reaches this bound is not carried on; the accumulation below starts it
// again.
constexpr double kRevenueRestart = 100.0;

// Does nothing before the store is initialized. The write is not awaited, so the callers go on to
// the transmitters without waiting for it.
void Store(const storage::PropertyKey& key, const std::string& value) {
  if (!storage::AppProperty::IsInitialized()) return;
  engine::Forget(storage::AppProperty::Instance().SetString(key, value));
}

std::string Masked(const std::string& id) { return StringExtensions::ToSecretString(id, 2); }

// The engine leaves a member out as an empty text; it is dropped as a missing value would be.
void PutText(ObjectMap& map, const char* key, const std::string& value) {
  if (!value.empty()) map[key] = value;
}

// The revenue is put in even when it is 0, while empty texts are left out. The impression's
// Placement is not included; TrackAdRevenue adds it to the paid event itself.
ObjectMap ImpressionParameters(const ImpressionData& impression) {
  ObjectMap map;
  PutText(map, "ad_platform", impression.Platform);
  PutText(map, "ad_source", impression.NetworkName);
  PutText(map, "ad_format", impression.UnitFormat);
  PutText(map, "ad_unit_name", impression.UnitId);
  PutText(map, "ad_placement", impression.NetworkPlacementId);
  PutText(map, "ad_creative_id", impression.Id);
  PutText(map, "review_creative_id", impression.ReviewCreativeId);
  map["value"] = impression.PublisherRevenue;
  PutText(map, "currency", impression.Currency);
  return map;
}

// "NA" means the consent set has no entry for this type, as opposed to "D", which stands for any
// status other than granted.
const char* ConsentFlag(const ConsentData& data, ConsentType type) {
  auto it = data.Consents.find(type);
  if (it == data.Consents.end()) return "NA";
  return it->second == ConsentStatus::Granted ? "G" : "D";
}

// The characters pass as unsigned char because toupper is undefined for negative values, which a
// plain char can hold.
std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

bool SameCountry(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

const std::set<double>& DeploymentThresholds() {
  return RevaRuvCore::CurrentAppSpec()->Deployment().CumulativeRevenueThresholds();
}

// Two impressions must not both read a total before either stored it.
AsyncSemaphore& AccumulationGate() {
  // One permit, in a function-local static, so every accumulation in the process queues at the
  // same gate.
  static AsyncSemaphore gate{1};
  return gate;
}

}  // namespace

// --- identifiers ---

void MavoAnalytics::TransmitIdentifier(std::string gate, std::string logKey, std::string id,
                                       void (IAnalyticsTransmitter::*operation)(const std::string&)) {
  // The shared last step of the five identifiers. The member pointer chooses the transmitter call;
  // the gate appears just in the queue's description and the log key just in the journal line. The
  // id is captured by value because the operation may wait until the transmitters are initialized,
  // and whether the journal is written is decided when it runs.
  DispatchOrPending(
      [this, logKey, id, operation]() -> engine::Task<void> {
        for (const auto& t : SnapshotTransmitters()) MavoFoundation::SafeRun([&] { ((*t).*operation)(id); });
        if (_persistentLog) {
          offlinelog::OfflineLog::LogMessage(kJournal,
                                             DateTimeUtils::CompactDatetime() + " [PROPS] " + logKey + "=" + id);
        }
        co_return;
      },
      "<" + gate + ">" + EscapeDescription(id), TransmitterLifecycleState::Initialized);
}

void MavoAnalytics::UpdateUserIdentification(UserIdentification identification) {
  // Identifiers never reach a log line in the clear.
  auto text = [](const std::optional<std::string>& v) { return v ? Masked(*v) : std::string("null"); };
  Log::D("updateUserIdentification: UserIdentification{firebaseAppInstanceId: " +
             Masked(identification.FirebaseAppInstanceId) + ", gpsAdId: " + text(identification.GpsAdId) +
             ", appsflyerId: " + text(identification.AppsflyerId) + "}",
         kTag);
  // Observers get the complete set of identifiers. The Firebase, AppsFlyer and advertising ids
  // come through here; the device and user ids do not.
  _identification.OnNext(std::move(identification));
}

// The steps run from the built-in channels to the transmitters. An empty id returns before any of
// them, so it cannot overwrite a value that is already known.
void MavoAnalytics::ApplyFirebaseId(std::string_view id, bool persistent) {
  if (id.empty()) return Log::W("FirebaseId is empty", kTag);
  const std::string v(id);
  // The flag is tested now, not when the uploader runs the action. The closure owns a copy of the
  // text, since the caller's view may be gone by the time a waiting action runs.
  if (_capabilities.HasCapability(AnalyticsCapabilities::Mavo)) {
    PostToUploader([v] { AnalyticsMavo::Instance().SetFirebaseId(v); });
  }
  // Starts from a copy of the current identification and replaces one field, so the other
  // identifiers survive the update.
  UserIdentification next = _identification.Value();
  next.FirebaseAppInstanceId = v;
  UpdateUserIdentification(std::move(next));
  if (persistent) Store(storage::PropertyKeys::AnalyticsFirebaseId(), v);
  TransmitIdentifier("FID", "firebase_id", v, &IAnalyticsTransmitter::TransmitFirebaseId);
}

// The device id is kept in the hub's own field and goes to Firebase as a user property. It is not
// part of the identification, so its observers hear nothing.
void MavoAnalytics::ApplyDeviceId(std::string_view id, bool persistent) {
  if (id.empty()) return Log::W("DeviceId is empty", kTag);
  const std::string v(id);
  _deviceId = v;
  MavoFoundation::SafeRun([&] { platform::firebase::FirebaseAnalytics::Instance().SetUserProperty("device_id", v); });
  if (_capabilities.HasCapability(AnalyticsCapabilities::Mavo)) {
    PostToUploader([v] { AnalyticsMavo::Instance().SetDeviceId(v); });
  }
  if (persistent) Store(storage::PropertyKeys::AnalyticsDeviceId(), v);
  TransmitIdentifier("DID", "device_id", v, &IAnalyticsTransmitter::TransmitDeviceId);
}

// Reaches Firebase as a user property and the identification as a field. The Firebase call does
// not depend on the flags; the uploader's does.
void MavoAnalytics::ApplyAppsFlyerId(std::string_view id, bool persistent) {
  if (id.empty()) return Log::W("AppsFlyerId is empty", kTag);
  const std::string v(id);
  MavoFoundation::SafeRun([&] { platform::firebase::FirebaseAnalytics::Instance().SetUserProperty("appsflyer_id", v); });
  Log::I("SetFirebaseAppsflyerId: " + Masked(v), kTag);
  if (_capabilities.HasCapability(AnalyticsCapabilities::Mavo)) {
    PostToUploader([v] { AnalyticsMavo::Instance().SetAppsflyerId(v); });
  }
  UserIdentification next = _identification.Value();
  next.AppsflyerId = v;
  UpdateUserIdentification(std::move(next));
  if (persistent) Store(storage::PropertyKeys::AnalyticsAppsflyerId(), v);
  TransmitIdentifier("AFID", "appsflyer_id", v, &IAnalyticsTransmitter::TransmitAppsFlyerId);
}

// Unlike the device and AppsFlyer ids, the advertising id is not set as a Firebase user property
// here; it goes to the uploader, the identification, the store and the transmitters.
void MavoAnalytics::ApplyGoogleAdId(std::string_view id, bool persistent) {
  if (id.empty()) return Log::W("GooglePlayService Ad ID is empty", kTag);
  const std::string v(id);
  if (_capabilities.HasCapability(AnalyticsCapabilities::Mavo)) {
    PostToUploader([v] { AnalyticsMavo::Instance().SetAdId(v); });
  }
  UserIdentification next = _identification.Value();
  next.GpsAdId = v;
  UpdateUserIdentification(std::move(next));
  if (persistent) Store(storage::PropertyKeys::AnalyticsAdId(), v);
  TransmitIdentifier("GAID", "gps_ad_id", v, &IAnalyticsTransmitter::TransmitGpsAdId);
}

namespace {

// A user id names the player's rows and files at every channel: letters, digits and "._:@-", at
// most 128 (the backend's are 32 hex digits). Anything else ("../", a NUL, a mebibyte) is refused.
bool IsSafeUserId(std::string_view id) {
  // The empty text needs its own test because all_of is true for it. A length of 128 passes, 129
  // does not.
  if (id.empty() || id.size() > 128) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    // isalnum is undefined for negative values, so bytes above 127 have to be cast first.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == ':' || c == '@' || c == '-';
  });
}

}  // namespace

void MavoAnalytics::ApplyUserId(std::string_view id, bool persistent) {
  if (id.empty()) return Log::W("UserId is empty", kTag);
  // The refusal comes before the first channel, so a bad id is neither sent, stored nor queued.
  // The log line gives its length and not its text.
  if (!IsSafeUserId(id)) {
    return Log::E("UserId refused: " + std::to_string(id.size()) +
                      " characters outside letters, digits and \"._:@-\" (at most 128)",
                  kTag);
  }
  const std::string v(id);
  MavoFoundation::SafeRun([&] { platform::firebase::FirebaseAnalytics::Instance().SetUserId(v); });
  if (_capabilities.HasCapability(AnalyticsCapabilities::Mavo)) {
    PostToUploader([v] { AnalyticsMavo::Instance().SetUid(v); });
  }
  if (persistent) Store(storage::PropertyKeys::AnalyticsUserId(), v);
  TransmitIdentifier("UID", "user_id", v, &IAnalyticsTransmitter::TransmitUserId);
}

// --- consents ---

engine::Task<std::string> MavoAnalytics::RefreshConsents(std::optional<AnalyticsConfig> config) {
  // The purposes are awaited first, so the hub's configuration used below is the one in force
  // after the wait.
  const std::string purposes = co_await MavoConsentFlow::Instance().GetPurposeConsents();
  Log::I("refreshConsents: '" + purposes + "'", kTag);
  // The argument wins over the hub's configuration, and a default one stands in when there is
  // neither.
  const AnalyticsConfig settings = config ? *config : _config.value_or(AnalyticsConfig{});
  static const std::regex kPurposes("^[01]+$");
  const std::string country = PlatformUtils::CountryCode();
  // The tests go on only while the device still counts as eligible, so one reason at most is
  // logged. An empty purpose string ends it without a reason.
  bool eligible = !purposes.empty();
  if (eligible && !std::regex_match(purposes, kPurposes)) {
    Log::I("invalid consents " + purposes, kTag);
    eligible = false;
  }
  // none_of is true for an empty list, so a configuration that names no country makes every device
  // ineligible. The comparison ignores case.
  if (eligible && std::none_of(settings.DmaCountry.begin(), settings.DmaCountry.end(),
                               [&](const std::string& listed) { return SameCountry(listed, country); })) {
    Log::I("invalid country " + country, kTag);
    eligible = false;
  }
  // On this path the transmitters get the empty set, but Firebase's consent, the "dma_gg" event
  // and the stored result are left alone.
  if (!eligible) {
    DispatchConsents(ConsentData::NotEea());
    co_return std::string();
  }

  std::string result;
  try {
    // Character i becomes bit i, so the first purpose is the lowest bit: "1011" sets bits 0, 2 and
    // 3 and gives 13. Characters past the 32nd are ignored, and the unsigned type lets position 31
    // be shifted without overflow.
    uint32_t bits = 0;
    for (std::size_t i = 0; i < purposes.size() && i < 32; ++i) {
      if (purposes[i] == '1') bits |= 1u << i;
    }
    const int32_t flags = static_cast<int32_t>(bits);
    // This order fixes the places in the answer: ad storage, analytics storage, ad
    // personalization, ad user data. "1101" means that ad personalization alone is denied.
    // Reordering it would change the meaning of the returned and stored text.
    static constexpr std::pair<ConsentType, GoogleDmaType> kOrder[] = {
        {ConsentType::AdStorage, GoogleDmaType::AdStorage},
        {ConsentType::AnalyticsStorage, GoogleDmaType::AnalyticsStorage},
        {ConsentType::AdPersonalization, GoogleDmaType::AdPersonalization},
        {ConsentType::AdUserData, GoogleDmaType::AdUserData}};
    // Read with the same index as the pairs above, so both arrays must keep the same order and
    // length.
    static constexpr const char* kNames[] = {"ad_storage", "analytics_storage", "ad_personalization", "ad_user_data"};
    ConsentData data;
    data.IsEea = true;
    engine::Json logged = engine::Json::object();
    for (std::size_t i = 0; i < std::size(kOrder); ++i) {
      const bool granted = settings.GoogleDmaGranted(kOrder[i].second, flags);
      data.Consents[kOrder[i].first] = granted ? ConsentStatus::Granted : ConsentStatus::Denied;
      logged[kNames[i]] = granted ? "GRANTED" : "DENIED";
      result += granted ? "1" : "0";
    }
    Log::I("setConsents consentsData: " + engine::DumpJson(logged), kTag);
    using Firebase = platform::firebase::FirebaseAnalytics;
    std::map<Firebase::ConsentType, Firebase::ConsentStatus> firebase;
    for (const auto& [type, status] : data.Consents) {
      // The casts carry the numbers over, so the hub's and the Firebase wrapper's enumerations
      // must give each consent type and status the same value.
      firebase[static_cast<Firebase::ConsentType>(type)] = static_cast<Firebase::ConsentStatus>(status);
    }
    // Firebase learns the consents before the transmitters do and before the event that reports
    // them is logged.
    Firebase::Instance().SetConsent(firebase);
    Log::I("setConsents result: " + result, kTag);
    DispatchConsents(data);
    LogEvent("dma_gg", ObjectMap{{"purpose", purposes}, {"result", result}});
  } catch (...) {
    // After a failure the answer holds the digits built so far, which may be none or all four, and
    // the store is not updated.
    Log::W("setConsents error! " + engine::DescribeException(std::current_exception()), kTag);
    co_return result;
  }
  // Reached once the consents were applied without an exception. It stands outside the try block,
  // so a failure of this update goes to whoever awaits the task.
  if (storage::AppProperty::IsInitialized()) co_await storage::DefaultAppPropertyExtension::UpdateGoogleDma(result);
  co_return result;
}

// Waits for the prepared state, earlier than the identifiers and revenue, which wait for the
// initialized one. A description reads like "<CONSENT>eea=1|ap=G|ans=D|as=G|aud=NA".
void MavoAnalytics::DispatchConsents(const ConsentData& consent) {
  const std::string description = std::string("<CONSENT>eea=") + (consent.IsEea ? "1" : "0") +
                                  "|ap=" + ConsentFlag(consent, ConsentType::AdPersonalization) +
                                  "|ans=" + ConsentFlag(consent, ConsentType::AnalyticsStorage) +
                                  "|as=" + ConsentFlag(consent, ConsentType::AdStorage) +
                                  "|aud=" + ConsentFlag(consent, ConsentType::AdUserData);
  DispatchOrPending(
      [this, consent]() -> engine::Task<void> {
        for (const auto& t : SnapshotTransmitters()) MavoFoundation::SafeRun([&] { t->SetConsent(consent); });
        co_return;
      },
      description, TransmitterLifecycleState::Prepared);
}

// --- ad display and click events ---

void MavoAnalytics::LogAdEvent(bool display, std::string_view adType, std::string_view scene, std::string_view adName,
                               const ObjectMap& parameters) {
  // The type must match exactly, case included. "banner" gives "bads_imp" when shown and
  // "bads_clk" when clicked.
  static constexpr std::pair<const char*, const char*> kPrefixes[] = {
      {"interstitial", "iads"}, {"rewarded_video", "rads"}, {"banner", "bads"}, {"native", "nads"}, {"mrec", "mads"}};
  const char* prefix = nullptr;
  for (const auto& [type, p] : kPrefixes) {
    if (adType == type) prefix = p;
  }
  // Returning here also skips the Facebook event, so an unknown type reaches no channel.
  if (!prefix) {
    Log::W(std::string(display ? "LogAdDisplay" : "LogAdClick") + ": Invalid adType " + std::string(adType), kTag);
    return;
  }
  LogEventEx(std::string(prefix) + (display ? "_imp" : "_clk"), std::string(scene), std::string(adName), std::nullopt,
             parameters);
  // The closure owns both texts because it may wait until Facebook has started. Facebook gets its
  // own event name with the ad type alone, without the scene, the ad name or the parameters.
  PostToFacebook([name = std::string(display ? "AdImpression" : "AdClick"), type = std::string(adType)] {
    platform::facebook::FacebookAppEvents::Instance().LogEvent(name, std::nullopt, {{"ad_type", type}});
  });
}

void MavoAnalytics::LogAdDisplay(std::string_view adType, std::string_view scene, std::string_view adName,
                                 const ObjectMap& parameters) {
  LogAdEvent(true, adType, scene, adName, parameters);
}

void MavoAnalytics::LogAdClick(std::string_view adType, std::string_view scene, std::string_view adName,
                               const ObjectMap& parameters) {
  LogAdEvent(false, adType, scene, adName, parameters);
}

// --- revenue ---

AppEventOptions MavoAnalytics::ReportOptions(const std::string& name, int removed) const {
  // A strategy rule for the event supplies the options. Its capabilities replace the hub's when it
  // sets them, and the removed flags are taken off whichever set was chosen, so a rule cannot
  // bring them back.
  std::optional<AppEventOptions> options;
  if (auto rule = MavoAnalyticsStrategy::Instance().GetStrategyRule(name)) options = rule->GetAppEventOptions();
  const AnalyticsCapabilities flags =
      (options && options->Capabilities ? *options->Capabilities : _capabilities).RemoveCapability(removed);
  if (!options) return AppEventOptions{flags};
  // Whatever else the rule specifies is kept; just the capabilities are replaced by the reduced
  // set.
  AppEventOptions reused = *options;
  reused.Capabilities = flags;
  return reused;
}

// One impression leads to up to three reports: the general event, a paid event for some formats,
// and the revenue call of each transmitter, which receives the impression itself and not the event
// parameters.
void MavoAnalytics::TrackAdRevenue(const ImpressionData& impression) {
  const ObjectMap parameters = ImpressionParameters(impression);
  // Facebook and Adjust are taken out of this event's channels, whatever the strategy or the hub's
  // flags say.
  LogEvent("ad_impression", parameters,
           ReportOptions("ad_impression", AnalyticsCapabilities::Facebook | AnalyticsCapabilities::Adjust));

  const std::string format = Upper(impression.UnitFormat);
  // The order of the tests matters: "REWARDED_INTERSTITIAL" contains both words and must become
  // "rads_paid", so REWARDED is looked for before INTER. A format with none of the three words,
  // such as a banner, has no paid event.
  const char* paid = format.find("NATIVE") != std::string::npos     ? "nads_paid"
                     : format.find("REWARDED") != std::string::npos ? "rads_paid"
                     : format.find("INTER") != std::string::npos    ? "iads_paid"
                                                                    : nullptr;
  if (paid) {
    // A copy takes the placement, so the parameters of the general event stay as they were. No
    // options are passed for this event.
    ObjectMap paidParameters = parameters;
    PutText(paidParameters, "item_category", impression.Placement);
    LogEvent(paid, paidParameters);
  }

  // The stream's default of six significant digits affects this description alone: 0.0123456789
  // shows as 0.0123457, while the transmitters get the full value.
  std::ostringstream revenue;
  revenue << impression.PublisherRevenue;
  const std::string description = "<AR>pf=" + EscapeDescription(impression.Platform) +
                                  "|nw=" + EscapeDescription(impression.NetworkName) +
                                  "|uid=" + EscapeDescription(impression.UnitId) +
                                  "|fmt=" + EscapeDescription(impression.UnitFormat) +
                                  "|cur=" + EscapeDescription(impression.Currency) + "|rev=" + revenue.str();
  DispatchOrPending(
      [this, impression]() -> engine::Task<void> {
        // The transmitters are awaited one after another. A failure is logged and the loop moves
        // on, so one transmitter cannot keep the revenue from those behind it.
        for (const auto& t : SnapshotTransmitters()) {
          std::optional<TrackRevenueResult> result;
          std::exception_ptr failure;
          try {
            result = co_await t->TransmitAdRevenue(impression);
          } catch (...) {
            failure = std::current_exception();
          }
          if (failure) {
            Log::W("Failed to transmit ad revenue " + engine::DescribeException(failure), kTag);
            continue;
          }
          // A journal line needs a result that names at least one capability; a transmitter that
          // answers nothing, or no channel, leaves no trace there.
          if (_persistentLog && result && result->Capabilities.Value() != 0) {
            offlinelog::OfflineLog::LogMessage(
                kJournal, DateTimeUtils::CompactDatetime() + " [EVENT] <" + result->Capabilities.FlagStr() +
                              "> trackAdRevenue " + ParametersJson(result->Parameters).dump());
          }
        }
      },
      description, TransmitterLifecycleState::Initialized);
}

void MavoAnalytics::LogRevenueEvent(std::string_view name, double revenue, std::string_view platform,
                                    std::string_view currency, const RevenueOrder& order) {
  ObjectMap parameters;
  parameters["ad_platform"] = std::string(platform);
  parameters["currency"] = std::string(currency);
  parameters["value"] = revenue;
  // Order details that were not given are left out instead of being sent as empty values. The
  // sandbox flag goes out as the text "true" or "false", not as a boolean.
  if (order.OrderType) parameters["order_type"] = *order.OrderType;
  if (order.OrderId) parameters["order_id"] = *order.OrderId;
  if (order.ProductId) parameters["product_id"] = *order.ProductId;
  if (order.TransactionTime) parameters["trans_ts"] = *order.TransactionTime;
  if (order.Sandbox) parameters["sandbox"] = std::string(*order.Sandbox ? "true" : "false");
  const std::string event(name);
  // Facebook is removed from the channels of every event sent this way, the two fixed ones and the
  // extended ones alike.
  LogEvent(event, parameters, ReportOptions(event, AnalyticsCapabilities::Facebook));
}

void MavoAnalytics::LogAdRevenue001(double revenue, std::string_view platform, std::string_view currency,
                                    const RevenueOrder& order) {
  LogRevenueEvent("tch_ad_rev_roas_001", revenue, platform, currency, order);
}

void MavoAnalytics::LogAdRevenue020(double revenue, std::string_view platform, std::string_view currency,
                                    const RevenueOrder& order) {
  // The name ends in "02", the form GetCumulativeThresholdName would give 0.2, and not in "020" as
  // the method name might suggest.
  LogRevenueEvent("tch_ad_rev_roas_02", revenue, platform, currency, order);
}

// The name is sent as it stands, so the caller has to pass the complete event name, prefix
// included.
void MavoAnalytics::LogExtendedAdRevenue(std::string_view name, double revenue, std::string_view platform,
                                         std::string_view currency, const RevenueOrder& order) {
  LogRevenueEvent(name, revenue, platform, currency, order);
}

std::string MavoAnalytics::GetCumulativeThresholdName(double threshold) {
  // Written as a negated range so that NaN, for which every comparison is false, is refused as
  // well. Both ends, 0 and 5, are accepted.
  if (!(threshold >= 0 && threshold <= 5)) {
    Log::W("cumulativeThreshold is invalid, must be between 0 and 5.", kTag);
    return "";
  }
  for (double reserved : kReservedThresholds) {
    // A small tolerance catches a reserved value that arithmetic has left slightly off, where an
    // exact comparison would miss it.
    if (std::fabs(threshold - reserved) < 1e-12) {
      Log::W("cumulativeThreshold is reserved, please use a different value.", kTag);
      return "";
    }
  }
  // "0.###": at most three decimals, no trailing zeros, then without the point.
  char buffer[32];
  // Three decimals are written and then trimmed: 0.05 gives "0.050", "0.05" and finally "005"; 5
  // gives "5.000", "5." and "5"; 0 ends as "0". Thresholds that agree to three decimals get the
  // same name, and so the same total.
  if (std::snprintf(buffer, sizeof buffer, "%.3f", threshold) <= 0) {
    Log::W("cumulativeThreshold is invalid, please use a different value.", kTag);
    return "";
  }
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  // The zero loop stops at the point, so the digit before it is kept; a whole number still has its
  // point to lose here.
  if (!text.empty() && text.back() == '.') text.pop_back();
  std::erase(text, '.');
  return text;
}

// Not a coroutine itself: the impression and the thresholds are copied during this call, so the
// caller's reference need not outlive the returned task.
engine::Task<std::set<std::string>> MavoAnalytics::AccumulateAndLogExtendedAdRevenue(const ImpressionData& impression) {
  return AccumulateAndLogExtendedAdRevenue(impression, DeploymentThresholds());
}

// Both parameters are taken by value because the coroutine suspends at the gate and at each read,
// when references to the caller's objects might already dangle.
engine::Task<std::set<std::string>> MavoAnalytics::AccumulateAndLogExtendedAdRevenue(ImpressionData impression,
                                                                                     std::set<double> thresholds) {
  std::set<std::string> reported;
  // Without a store there is no running total, so nothing is reported, not even an impression that
  // reaches a threshold alone.
  if (!storage::AppProperty::IsInitialized()) co_return reported;
  co_await AccumulationGate().WaitAsync();
  // The destructor gives the permit back on every way out, exceptions included; otherwise the next
  // impression would wait forever.
  struct Release {
    ~Release() { AccumulationGate().Release(); }
  } release;
  storage::AppProperty& properties = storage::AppProperty::Instance();
  for (double threshold : thresholds) {
    const std::string name = GetCumulativeThresholdName(threshold);
    if (name.empty()) {
      Log::W("LogAdRevenue event name is empty, skipping.", kTag);
      continue;
    }
    const storage::PropertyKey key = storage::PropertyKeys::TotalAdRevenue(name);
    std::exception_ptr failure;
    try {
      // With a threshold of 0.05, a stored 0.03 and a revenue of 0.025 the sum is 0.055: it is
      // reported as "tch_ad_rev_roas_005" with the value 0.055 and the total restarts at 0. The
      // surplus of 0.005 is not carried over.
      double sum = co_await properties.GetDouble(key, 0.0) + impression.PublisherRevenue;
      // A total at or past the bound drops its history and starts from this impression: a stored
      // 99.5 plus 1 becomes 1. If the impression alone reaches the bound it is not counted either,
      // and the sum is 0.
      if (sum >= kRevenueRestart) sum = impression.PublisherRevenue < kRevenueRestart ? impression.PublisherRevenue : 0;
      if (sum >= threshold) {
        LogExtendedAdRevenue("tch_ad_rev_roas_" + name, sum, impression.Platform, impression.Currency);
        reported.insert(name);
        sum = 0;
      }
      // The cache holds the new total at once; the next impression reads it there while the row
      // is written behind, in order.
      engine::Forget(properties.SetDouble(key, sum), [](std::exception_ptr error) {
        Log::E("Error while accumulating and logging extended ad revenue: " + engine::DescribeException(error), kTag);
      });
      Log::D("[REVENUE] TotalRevenue" + name + ": " + std::to_string(sum) + " " + impression.Currency, kTag);
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      Log::E("Error while accumulating and logging extended ad revenue: " + engine::DescribeException(failure), kTag);
      // A failure ends the loop, so the remaining thresholds do not count this impression. The
      // names already reported are still returned.
      break;
    }
  }
  co_return reported;
}

// --- purchases, exceptions, audits ---

void MavoAnalytics::LogPurchase(double amount, std::string_view currency, std::string_view contentId,
                                std::string_view adPlatform, const ObjectMap& parameters) {
  // The channels come from the strategy rule of "app_purchase", or from the hub's flags when the
  // rule is missing or sets none.
  std::optional<AppEventOptions> options;
  if (auto rule = MavoAnalyticsStrategy::Instance().GetStrategyRule("app_purchase")) options = rule->GetAppEventOptions();
  const AnalyticsCapabilities flags = options && options->Capabilities ? *options->Capabilities : _capabilities;
  // The Facebook flag decides over the whole method: without it the transmitters get no purchase
  // event either.
  if (!flags.HasCapability(AnalyticsCapabilities::Facebook)) return;
  std::map<std::string, std::string> texts;
  for (const auto& [key, value] : parameters) {
    if (IsNull(value)) continue;
    const auto* text = std::get_if<std::string>(&value);
    // A text is used as it is, since writing it as JSON would add quotes. Any other value is
    // wrapped in a map of one entry to reuse the parameter conversion, and that entry's JSON text
    // is taken, so the integer 3 becomes "3".
    texts[key] = text ? *text : ParametersJson(ObjectMap{{key, value}}).begin()->dump();
  }
  // Set after the loop, so a content id or platform given as an argument replaces a parameter of
  // the same name; an empty argument leaves the parameter in place.
  if (!contentId.empty()) texts["fb_content_id"] = std::string(contentId);
  if (!adPlatform.empty()) texts["ad_platform"] = std::string(adPlatform);
  PostToFacebook([amount, currency = std::string(currency), texts] {
    platform::facebook::FacebookAppEvents::Instance().LogPurchase(amount, currency, texts);
  });
  // The transmitters' event carries the amount and the currency alone; the caller's parameters go
  // to Facebook.
  const std::optional<ObjectMap> event = ObjectMap{{"amount", amount}, {"currency", std::string(currency)}};
  DispatchOrPending(
      [this, event, flags]() -> engine::Task<void> {
        // Goes straight to the transmitters' path with the flags chosen above, not through
        // LogEvent, which would send the purchase to the built-in channels as an ordinary event.
        TransmitInternal("fb_mobile_purchase", event, flags, std::nullopt);
        co_return;
      },
      "<EVENT>fb_mobile_purchase", TransmitterLifecycleState::Initialized);
}

// Passes no options of its own, so LogEvent chooses the channels as it does for any event logged
// without them.
void MavoAnalytics::LogDevAudit(const ObjectMap& data) { LogEvent("dev_audit", data); }

}  // namespace mavo::sdk::framework
