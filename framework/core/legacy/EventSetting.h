#pragma once
// The four legacy analytics channels of one game event, and the event as it waits for the
// framework: its name, parameters, channels and priority.
#include <string>

#include "framework/core/utils/ObjectValue.h"

namespace mavo::sdk::framework {

class EventSetting {
 public:
  // Only the maker's channel on.
  EventSetting() = default;
  EventSetting(bool firebase, bool adjust, bool facebook, bool mavo)
      : EnableFirebaseAnalytics(firebase), EnableAdjustAnalytics(adjust), EnableFacebookAnalytics(facebook),
        EnableMavoAnalytics(mavo) {}
  // All four channels on.
  static EventSetting GetDefaultSetting() { return EventSetting(true, true, true, true); }

  bool EnableFirebaseAnalytics = false;
  bool EnableAdjustAnalytics = false;
  bool EnableFacebookAnalytics = false;
  bool EnableMavoAnalytics = true;

  // "EvenSetting: firebase:True, adjust:False, facebook:False, mavo:True"
  std::string ToString() const;
  bool operator==(const EventSetting&) const = default;
};

struct PendingEventInfo {
  static constexpr int DefaultPriority = 10;

  // An absent map becomes an empty one, an absent setting the default one, priority -1 becomes 10.
  PendingEventInfo(std::string eventName, const ObjectMap* data, const EventSetting* setting, int priority)
      : EventName(std::move(eventName)),
        Data(data ? *data : ObjectMap{}),
        Setting(setting ? *setting : EventSetting::GetDefaultSetting()),
        Priority(priority == -1 ? DefaultPriority : priority) {}

  std::string EventName;
  ObjectMap Data;
  EventSetting Setting;
  int Priority;
};

}  // namespace mavo::sdk::framework
