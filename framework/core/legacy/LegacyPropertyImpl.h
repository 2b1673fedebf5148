#pragma once
// The facade's proxy for the app and account facts.
#include <string>

namespace mavo::sdk::framework {

class ILegacySDKPropertyProxy {
 public:
  virtual ~ILegacySDKPropertyProxy() = default;
  virtual void Prepare() = 0;
  virtual std::string SupportEmail() const = 0;
  virtual std::string UID() const = 0;
  virtual std::string DeviceId() const = 0;
};

class LegacyPropertyImpl final : public ILegacySDKPropertyProxy {
 public:
  void Prepare() override {}
  // The app's support address once the framework core exists, else "".
  std::string SupportEmail() const override;
  // The account's user id, else "".
  std::string UID() const override;
  // The account's device id when a device record exists, else the engine's device identifier.
  std::string DeviceId() const override;
};

}  // namespace mavo::sdk::framework
