#pragma once
// The process-wide registry of persistent settings: one setting object per key, created on first
// request and kept for the process, so every holder of a key shares its value and observers. A
// setting created after a bundle was loaded takes its value from that bundle at once.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/settings/SettingData.h"
#include "framework/core/storage/PropertyBundle.h"
#include "framework/core/storage/PropertyKey.h"

namespace mavo::sdk::framework {

class PersistentSettings {
 public:
  using Map = std::map<storage::PropertyKey, std::shared_ptr<BaseSettingData>>;

  // The setting of `key`; a key registered with another value type is a programming error
  // (std::logic_error). The objects live for the process (references stay valid).
  static SettingStringData& String(const storage::PropertyKey& key, std::string defaultValue);
  static SettingLongData& Long(const storage::PropertyKey& key, int64_t defaultValue);
  static SettingBoolData& Bool(const storage::PropertyKey& key, bool defaultValue);

  static const Map& Settings();
  static const std::optional<storage::PropertyBundle>& LatestLoadedBundle();
  // Keeps the bundle as the latest and gives every registered setting its value from it.
  static void UpdateLoadedBundle(storage::PropertyBundle bundle);

  // Process start: no bundle loaded, every setting back to its default (the objects stay, so
  // references and subscriptions held across a reset keep working).
  static void Reset();

 private:
  template <class S, class T>
  static S& Create(const storage::PropertyKey& key, T defaultValue);
};

}  // namespace mavo::sdk::framework
