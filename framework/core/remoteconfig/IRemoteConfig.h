#pragma once
// What a remote-configuration service offers its readers: typed reads through the current
// snapshot, the snapshot stream and typed streams of one key. The framework's service is one;
// a test hands `RemoteConfigUtils::SetMock` another.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/reactive/Observable.h"
#include "framework/core/remoteconfig/IRemoteConfigGetter.h"

namespace mavo::sdk::framework {

class IRemoteConfig {
 public:
  using Getter = std::shared_ptr<const IRemoteConfigGetter>;
  virtual ~IRemoteConfig() = default;

  virtual std::optional<bool> GetBool(std::string_view name, std::optional<bool> defaultValue) const = 0;
  virtual std::string GetString(std::string_view name, std::string_view defaultValue) const = 0;
  virtual std::optional<double> GetDouble(std::string_view name, std::optional<double> defaultValue) const = 0;
  virtual std::optional<int64_t> GetLong(std::string_view name, std::optional<int64_t> defaultValue) const = 0;
  virtual engine::Observable<Getter> ObserveConfigGetter() const = 0;

  // The snapshot stream mapped to one key; the default counts only for an absent snapshot.
  engine::Observable<bool> ObserveBool(std::string name, bool defaultValue) const;
  engine::Observable<std::string> ObserveString(std::string name, std::string defaultValue) const;
  engine::Observable<double> ObserveDouble(std::string name, double defaultValue) const;
  engine::Observable<int64_t> ObserveLong(std::string name, int64_t defaultValue) const;
};

}  // namespace mavo::sdk::framework
