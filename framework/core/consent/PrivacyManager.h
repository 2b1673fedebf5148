#pragma once
// The privacy decision handed to the ad SDK: accepted or refused, through the platform's privacy
// agent (on Android the MAX SDK's user-consent flag with the current activity).
#include <memory>

namespace mavo::sdk::framework {

class IPrivacy {
 public:
  virtual ~IPrivacy() = default;
  virtual void AfterAcceptPrivacy() = 0;
  virtual void AfterRefusePrivacy() = 0;
};

class PrivacyAndroid final : public IPrivacy {
 public:
  void AfterAcceptPrivacy() override;
  void AfterRefusePrivacy() override;
};

class PrivacyManager {
 public:
  static PrivacyManager& Instance();
  void AfterAcceptPrivacy();
  void AfterRefusePrivacy();

 private:
  PrivacyManager() = default;
  IPrivacy& Agent();
  std::unique_ptr<IPrivacy> _privacy;
};

}  // namespace mavo::sdk::framework
