/*
 * Tells the ad SDK whether the user has consented, by calling its static Java method with the
 * current activity. PrivacyManager forwards each decision to a single agent, whose accept and
 * refuse methods differ only in the flag and the log texts they give to SetHasUserConsent. A
 * failed call is logged and not reported to the caller. A start step registered here can take the
 * accept path by itself, depending on configuration and region.
 */
#include "framework/core/consent/PrivacyManager.h"

#include "framework/core/device/RegionUtils.h"
#include "framework/core/log/Log.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/startup/StartSteps.h"
#include "platform/native/EnginePlayer.h"
#include "platform/native/JavaObject.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "PrivacyAndroid";
constexpr const char* kPrivacySettingsClass = "com.applovin.sdk.AppLovinPrivacySettings";

// The end text is logged only after the Java call has returned, so a start line without its end
// line in the log means the flag was not delivered.
void SetHasUserConsent(bool consent, const char* start, const char* end) {
  Log::I(start, kTag);
  try {
    using platform::native::JavaClass;
    using platform::native::JavaObject;
    JavaObject activity;
    JavaClass settings;
    // Looking up the activity and the settings class has its own handler, so that the log tells a
    // failed lookup from a failed call. Anything not derived from std::exception goes on to the
    // outer handler.
    try {
      activity = JavaClass::Find(platform::native::EnginePlayer::kClassName).GetStatic<JavaObject>("currentActivity");
      settings = JavaClass::Find(kPrivacySettingsClass);
    } catch (const std::exception& e) {
      Log::E(std::string("获取Android Activity失败: ") + e.what(), kTag);
      return;
    }
    settings.CallStatic<void>("setHasUserConsent", consent, activity);
  } catch (...) {
    Log::E("setHasUserConsent failed", kTag, std::current_exception());
    return;
  }
  Log::I(end, kTag);
}

const char* Bool(bool value) { return value ? "True" : "False"; }

// The start's last step: outside the European Economic Area, with the deployment's switch on, the
// privacy policy counts as accepted without a dialog.
void DispatchCheckNonGdprRegionsPrivacyPolicy() {
  const bool enabled = RevaRuvCore::CurrentAppSpec()->Deployment().EnableNonGdprRegionsPrivacyPolicy();
  Log::I(std::string("[SDK] DispatchCheckNonGdprRegionsPrivacyPolicyAsync config: ") + Bool(enabled));
  // With the switch off the region is not even looked up.
  if (!enabled) return;
  const bool isEea = RegionUtils::IsEea();
  Log::I(std::string("[SDK] DispatchCheckNonGdprRegionsPrivacyPolicyAsync isEea: ") + Bool(isEea));
  // Inside the area nothing is sent, neither accepted nor refused.
  if (!isEea) PrivacyManager::Instance().AfterAcceptPrivacy();
}

[[maybe_unused]] const bool kStartSteps = StartSteps::Register({
    {"DispatchCheckNonGdprRegionsPrivacyPolicy",
     [] {
       DispatchCheckNonGdprRegionsPrivacyPolicy();
       // The work above is synchronous, so the step hands back a task that is already complete.
       return engine::CompletedTask();
     }},
});

}  // namespace

void PrivacyAndroid::AfterAcceptPrivacy() {
  SetHasUserConsent(true, "---AfterAcceptPrivacy--- start", "---AfterAcceptPrivacy--- end");
}

void PrivacyAndroid::AfterRefusePrivacy() {
  SetHasUserConsent(false, "---AfterRefusePrivacy--- start", "---AfterRefusePrivacy--- end");
}

PrivacyManager& PrivacyManager::Instance() {
  static PrivacyManager instance;
  return instance;
}

// Makes the agent on the first decision and keeps it for later ones.
IPrivacy& PrivacyManager::Agent() {
  if (!_privacy) _privacy = std::make_unique<PrivacyAndroid>();
  return *_privacy;
}

void PrivacyManager::AfterAcceptPrivacy() { Agent().AfterAcceptPrivacy(); }
void PrivacyManager::AfterRefusePrivacy() { Agent().AfterRefusePrivacy(); }

}  // namespace mavo::sdk::framework
