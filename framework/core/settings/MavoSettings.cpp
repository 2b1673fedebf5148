#include "framework/core/settings/MavoSettings.h"

#include "framework/core/settings/PersistentSettings.h"
#include "framework/core/storage/PropertyKeys.h"

namespace mavo::sdk::framework {

MavoSettings& MavoSettings::Instance() {
  static MavoSettings instance;
  return instance;
}

MavoSettings::MavoSettings() : ApiDebugMode(PersistentSettings::Bool(storage::PropertyKeys::ApiDebugMode(), false)) {}

}  // namespace mavo::sdk::framework
