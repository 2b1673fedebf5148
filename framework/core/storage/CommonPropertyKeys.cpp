/*
 * Defines the accessors of the common keys through one macro, one row per key. A row gives the
 * accessor's name, the `PropertyKey` factory that fixes the key's kind, and the text the key is
 * stored under.
 */
#include "framework/core/storage/CommonPropertyKeys.h"

namespace mavo::sdk::framework::storage {

// The key is a function-local static: it is built on the first call, once even when threads race,
// and does not depend on the order in which other files' globals are initialized. Callers may keep
// the reference.
#define MAVO_COMMON_KEY(Function, Factory, Name)           \
  const PropertyKey& CommonPropertyKeys::Function() {    \
    static const PropertyKey key = PropertyKey::Factory(Name); \
    return key;                                          \
  }

// The quoted text identifies values already stored, so changing it would make the earlier ones
// unreachable.
MAVO_COMMON_KEY(DeviceId, DeviceScopeGeneral, "device_id")
MAVO_COMMON_KEY(FirstInstallTime, Setting, "first_install_time")
MAVO_COMMON_KEY(FirstInstallVersion, Setting, "first_install_version")
MAVO_COMMON_KEY(LatestInstallVersion, General, "latest_install_version")
MAVO_COMMON_KEY(PrevInstallVersion, General, "prev_install_version")
MAVO_COMMON_KEY(PreviousInstalledVersion, General, "previous_installed_version")
MAVO_COMMON_KEY(Version, Setting, "version")
MAVO_COMMON_KEY(BuildNumber, Setting, "build_number")
MAVO_COMMON_KEY(LatestLtDate, General, "latest_lt_date")
MAVO_COMMON_KEY(LtDays, General, "lt_days")
MAVO_COMMON_KEY(AppInstanceId, General, "app_instance_id")
MAVO_COMMON_KEY(DebugMode, Setting, "debug_mode")
MAVO_COMMON_KEY(DebugCapabilities, General, "debug_capabilities")
MAVO_COMMON_KEY(KeepOnScreenDuration, General, "keep_on_screen_duration")
MAVO_COMMON_KEY(LatestMavoOfflineDate, General, "latest_mavo_offline_date")
MAVO_COMMON_KEY(Orientation, General, "orientation")
MAVO_COMMON_KEY(Music, Setting, "music")
MAVO_COMMON_KEY(SoundEffect, Setting, "sound_effect")
MAVO_COMMON_KEY(Vibration, Setting, "vibration")
#undef MAVO_COMMON_KEY

}  // namespace mavo::sdk::framework::storage
