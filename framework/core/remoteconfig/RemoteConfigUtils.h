#pragma once
// The current remote-configuration service for readers that do not name one: the framework's
// service once made, or a replacement a test sets. Reads give none without a service; the
// snapshot stream follows whichever service is current.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/remoteconfig/IRemoteConfig.h"

namespace mavo::sdk::framework {

class RemoteConfigUtils {
 public:
  static std::shared_ptr<IRemoteConfig> RemoteConfig();
  static void SetMock(std::shared_ptr<IRemoteConfig> mock);
  static void ClearMock();
  // The framework's service publishes itself here when it is made.
  static void Publish(std::shared_ptr<IRemoteConfig> service);

  static std::optional<bool> GetBool(std::string_view name, std::optional<bool> defaultValue = std::nullopt);
  static std::optional<std::string> GetString(std::string_view name, std::string_view defaultValue = {});
  static std::optional<double> GetDouble(std::string_view name, std::optional<double> defaultValue = std::nullopt);
  static std::optional<int64_t> GetLong(std::string_view name, std::optional<int64_t> defaultValue = std::nullopt);

  static engine::Observable<IRemoteConfig::Getter> ObservableRemoteConfigGetter();
  static engine::Observable<bool> ObserveBool(std::string name, bool defaultValue = false);
  static engine::Observable<std::string> ObserveString(std::string name, std::string defaultValue = {});
  static engine::Observable<double> ObserveDouble(std::string name, double defaultValue = 0);
  static engine::Observable<int64_t> ObserveLong(std::string name, int64_t defaultValue = 0);

  // The per-type selectors: the snapshot's value, the default only for an absent snapshot.
  static bool GetBoolWithParams(const IRemoteConfig::Getter& getter, std::string_view name, bool defaultValue);
  static std::string GetStringWithParams(const IRemoteConfig::Getter& getter, std::string_view name,
                                         const std::string& defaultValue);
  static double GetDoubleWithParams(const IRemoteConfig::Getter& getter, std::string_view name, double defaultValue);
  static int64_t GetLongWithParams(const IRemoteConfig::Getter& getter, std::string_view name, int64_t defaultValue);
};

}  // namespace mavo::sdk::framework
