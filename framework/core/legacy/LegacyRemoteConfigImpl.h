#pragma once
// The facade's proxy for remote values. Values come from the remote-configuration service: its
// snapshot, then the runtime and app-description defaults; a key none of them holds reads false,
// 0, 0.0 or "". The caller's own defaults are never consulted.
#include <cstdint>
#include <string>
#include <string_view>

namespace mavo::sdk::framework {

class ILegacySDKRemoteConfigProxy {
 public:
  virtual ~ILegacySDKRemoteConfigProxy() = default;
  virtual void Prepare() = 0;
  virtual bool GetRemoteBool(std::string_view key) const = 0;
  virtual int64_t GetRemoteLong(std::string_view key) const = 0;
  virtual int32_t GetRemoteInt(std::string_view key) const = 0;
  virtual std::string GetRemoteString(std::string_view key) const = 0;
  virtual double GetRemoteDouble(std::string_view key) const = 0;
};

class LegacyRemoteConfigImpl final : public ILegacySDKRemoteConfigProxy {
 public:
  void Prepare() override {}
  bool GetRemoteBool(std::string_view key) const override;
  int64_t GetRemoteLong(std::string_view key) const override;
  int32_t GetRemoteInt(std::string_view key) const override;
  std::string GetRemoteString(std::string_view key) const override;
  double GetRemoteDouble(std::string_view key) const override;
};

}  // namespace mavo::sdk::framework
