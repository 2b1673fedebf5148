#pragma once
// An analytics event of the native plug-in: its name and data as the plug-in sent them (the
// converted event map). Never parsed: the bridge hands it on as it came.
#include <string>
#include <utility>

#include "framework/core/native/NativeValue.h"

namespace mavo::varozu::ads::plexaads {

class AnalyticsEvent {
 public:
  AnalyticsEvent() = default;
  AnalyticsEvent(std::string eventName, platform::native::NativeMap data)
      : _eventName(std::move(eventName)), _data(std::move(data)) {}

  const std::string& EventName() const { return _eventName; }
  const platform::native::NativeMap& Data() const { return _data; }
  void SetEventName(std::string value) { _eventName = std::move(value); }
  void SetData(platform::native::NativeMap value) { _data = std::move(value); }

  bool operator==(const AnalyticsEvent&) const = default;

 private:
  std::string _eventName;
  platform::native::NativeMap _data;
};

}  // namespace mavo::varozu::ads::plexaads
