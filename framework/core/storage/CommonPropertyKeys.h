#pragma once
// The app's common property keys (group "mavo", untagged). "device_id" belongs to the device, so
// it survives an account switch; the others belong to the signed-in account. The keys of the
// framework settings carry the usage Setting: a settings refresh reloads exactly those.
#include "framework/core/storage/PropertyKey.h"

namespace mavo::sdk::framework::storage {

class CommonPropertyKeys {
 public:
  static const PropertyKey& DeviceId();
  static const PropertyKey& FirstInstallTime();
  static const PropertyKey& FirstInstallVersion();
  static const PropertyKey& LatestInstallVersion();
  static const PropertyKey& PrevInstallVersion();
  static const PropertyKey& PreviousInstalledVersion();
  static const PropertyKey& Version();
  static const PropertyKey& BuildNumber();
  static const PropertyKey& LatestLtDate();
  static const PropertyKey& LtDays();
  static const PropertyKey& AppInstanceId();
  static const PropertyKey& DebugMode();
  static const PropertyKey& DebugCapabilities();
  static const PropertyKey& KeepOnScreenDuration();
  static const PropertyKey& LatestMavoOfflineDate();
  static const PropertyKey& Orientation();
  static const PropertyKey& Music();
  static const PropertyKey& SoundEffect();
  static const PropertyKey& Vibration();
};

}  // namespace mavo::sdk::framework::storage
