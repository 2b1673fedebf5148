/*
 * Turns the attribution SDK's text callbacks into observable values and keeps a single receiver
 * alive for them. PreAwake removes a duplicate, Awake claims _instance and makes the object
 * persistent, and OnDestroy unregisters the receiver. A callback that cannot be processed is
 * logged and published on the matching failure subject instead of throwing into the SDK.
 */
#include "framework/core/analytics/MavoAppsflyerManager.h"

#include <chrono>
#include <ctime>

#include "engine/core/Async.h"
#include "engine/scene/GameObject.h"
#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "AppsFlyer";

// Gives the time in UTC, or an empty text when there is none.
std::string TimeText(const std::optional<std::chrono::system_clock::time_point>& time) {
  if (!time) return "";
  const std::time_t t = std::chrono::system_clock::to_time_t(*time);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

}  // namespace

MavoAppsflyerManager* MavoAppsflyerManager::CreateComponent() {
  engine::GameObject* object = engine::GameObject::Create("Appsflyer");
  object->AddComponent<MavoAppsflyerManager>();
  // Returns the registered instance, not the component just added: when a manager already existed,
  // that one comes back.
  return Instance();
}

// Runs before _instance is claimed, so a duplicate destroys its own object and the first manager
// stays registered.
void MavoAppsflyerManager::PreAwake() {
  MavoAppsflyerManager* existing = _instance.Get();
  if (existing && existing != this) engine::Destroy(GetGameObject());
}

void MavoAppsflyerManager::Awake() {
  _instance = engine::Ref<MavoAppsflyerManager>(this);
  engine::GameObject* object = GetGameObject();
  // Moved to the top of the scene before being marked persistent, so that it does not depend on a
  // parent's lifetime.
  if (object->Parent()) {
    Log::I("AppsFlyerAttributionManager mounted under a child node, fixing the node mounting.", kTag);
    object->SetParent(nullptr);
  }
  engine::DontDestroyOnLoad(object);
  Log::I("AppsFlyerAttributionManager initialized.", kTag);
}

void MavoAppsflyerManager::OnDestroy() {
  // The SDK was given this object as its receiver and must let go of it before it disappears.
  platform::appsflyer::AppsFlyerSdk::Instance().ForgetReceiver(this);
  MavoAppsflyerManager* current = _instance.Get();
  // A dying duplicate leaves the survivor's registration alone.
  if (!current || current == this) _instance = nullptr;
}

// Subscribers are not told twice in a row: the same error text arriving again is dropped.
void MavoAppsflyerManager::SetIfChanged(engine::BehaviorSubject<std::string>& subject, const std::string& value) {
  if (subject.Value() != value) subject.OnNext(value);
}

void MavoAppsflyerManager::OnConversionDataSuccess(const std::string& text) {
  try {
    Log::I("Conversion data received: " + text, kTag);
    AppsflyerConversionData data(text);
    // The same data delivered again is neither published nor logged as a summary.
    if (!(data == _conversion.Value())) {
      _conversion.OnNext(data);
      LogConversionData(data);
    }
  } catch (...) {
    Log::W("Failed to process conversion data", kTag);
    SetIfChanged(_conversionFailed, "Failed to process: " + engine::DescribeException(std::current_exception()));
  }
}

// Has its own try block, because an exception leaving it would make OnConversionDataSuccess report
// good data as failed.
void MavoAppsflyerManager::LogConversionData(const AppsflyerConversionData& data) {
  try {
    Log::I("Conversion Data Summary:", kTag);
    Log::I(std::string("  - Organic: ") + (data.IsOrganicInstall() ? "True" : "False"), kTag);
    Log::I("  - Media Source: " + data.GetMediaSource().value_or(""), kTag);
    Log::I("  - Campaign: " + data.GetCampaign().value_or(""), kTag);
    Log::I("  - Install Time: " + TimeText(data.GetInstallTime()), kTag);
    data.Dump();
  } catch (...) {
    Log::W("Failed to log conversion data", kTag);
  }
}

void MavoAppsflyerManager::OnConversionDataFail(const std::string& error) {
  Log::W("Conversion data failed: " + error, kTag);
  SetIfChanged(_conversionFailed, error);
}

void MavoAppsflyerManager::OnAppOpenAttribution(const std::string& text) {
  try {
    Log::I("App open attribution received: " + text, kTag);
    // Published without a comparison, unlike conversion data: opening the app twice through the
    // same link notifies twice.
    _appOpen.OnNext(platform::appsflyer::AppsFlyerSdk::Instance().CallbackStringToDictionary(text));
  } catch (...) {
    Log::W("Failed to process app open attribution", kTag);
    SetIfChanged(_appOpenFailed, "Failed to process: " + engine::DescribeException(std::current_exception()));
  }
}

void MavoAppsflyerManager::OnAppOpenAttributionFailure(const std::string& error) {
  Log::W("App open attribution failed: " + error, kTag);
  SetIfChanged(_appOpenFailed, error);
}

}  // namespace mavo::sdk::framework
