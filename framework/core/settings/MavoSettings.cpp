/*
 * Creates the settings singleton on first use and registers its refresh as a named start step.
 */
#include "framework/core/settings/MavoSettings.h"

#include "framework/core/settings/PersistentSettings.h"
#include "framework/core/startup/StartSteps.h"
#include "framework/core/storage/PropertyKeys.h"

namespace mavo::sdk::framework {
namespace {

[[maybe_unused]] const bool kStartSteps =
    StartSteps::Register({{"MavoSettings.Refresh", [] { return MavoSettings::Instance().Refresh(); }}});

}  // namespace

MavoSettings& MavoSettings::Instance() {
  static MavoSettings instance;
  return instance;
}

// Binds to the registry's shared object for this key; false is the default until a stored value is
// loaded.
MavoSettings::MavoSettings() : ApiDebugMode(PersistentSettings::Bool(storage::PropertyKeys::ApiDebugMode(), false)) {}

}  // namespace mavo::sdk::framework
