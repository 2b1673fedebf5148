#pragma once
// The framework's persistent settings. DebugMode survives restarts in the engine's
// preferences; observers get the current value at once and every later change.
#include "engine/core/Task.h"
#include "engine/reactive/ReactiveProperty.h"

namespace mavo::sdk::framework {

class MavoSettings {
 public:
  static constexpr const char* kDebugModeKey = "mavo_settings_debug_mode";

  static MavoSettings& Instance();

  class Setting {
   public:
    explicit Setting(bool initial) : _value(initial) {}
    bool Value() const { return _value.Value(); }
    engine::Observable<bool> Observe() const { return _value.AsObservable(); }

   private:
    friend class MavoSettings;
    engine::ReactiveProperty<bool> _value;
  };

  Setting DebugMode{false};

  // Stores and publishes the debug mode. Launch extras reach it only in debug builds.
  void SetDebugMode(bool on);
  // Re-reads the stored value (a new preference folder in tests, the start of a launch).
  void Reload();
  // The start-up's refresh once the property store is open: the stored settings again.
  engine::Task<void> Refresh();

 private:
  MavoSettings();
};

}  // namespace mavo::sdk::framework
