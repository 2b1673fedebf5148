#pragma once
// The bridge to the native consent library: the agent makes its four static calls, the answers
// come back through the messenger object. One GDPR request at a time; a new one replaces the last.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "framework/core/consent/flow/ConsentTypes.h"
#include "platform/native/JavaObject.h"

namespace mavo::sdk::framework {

class IConsentAgent {
 public:
  virtual ~IConsentAgent() = default;
  virtual void Init(const std::string& objectName, const std::string& callbackName) = 0;
  virtual void RequestGDPR(const std::optional<std::string>& deviceId, int debugGeography) = 0;
  virtual void ResetGDPR() = 0;
  virtual std::string GetPurposesValue() = 0;
  virtual bool InitSuccess() const = 0;
};

class ConsentAgentAndroid : public IConsentAgent {
 public:
  // The maker's native consent class.
  static constexpr const char* ConsentAndroidClassName = "com.mavo.consent.MavoConsentPlugin";

  void Init(const std::string& objectName, const std::string& callbackName) override;
  void RequestGDPR(const std::optional<std::string>& deviceId, int debugGeography) override;
  void ResetGDPR() override;
  std::string GetPurposesValue() override;
  bool InitSuccess() const override { return initSuccess; }

 private:
  std::string objName;
  std::string callbackName;
  bool initSuccess = false;
  platform::native::JavaClass javaConsentClass;
};

class MavoConsentFlow {
 public:
  static constexpr const char* Tag = "[MavoConsent]";

  static MavoConsentFlow& Instance();
  engine::Task<void> Init();
  engine::Task<int> RequestGdpr(std::optional<int> debugGeography, std::optional<std::string> testDeviceId);
  engine::Task<bool> ResetGdpr();
  engine::Task<TrackingAuthorizationStatus> GetTrackingAuthorizationStatus();
  engine::Task<std::string> GetPurposeConsents();
  void OnSDKCallback(const std::string& message);

  // The agent, made and initialised on first use.
  IConsentAgent* Agent();
  static void SetAgentForTesting(std::shared_ptr<IConsentAgent> agent);
  static void Reset();

 private:
  std::shared_ptr<IConsentAgent> agent;
  bool agentMade = false;
  engine::TaskCompletionSource<int> gdprResult;
  int64_t callbackToken = 0;
};

}  // namespace mavo::sdk::framework
