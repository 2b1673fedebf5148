#pragma once
// Which ad-event tracking sinks an engine builds, each with the analytics transmit strategy it
// follows, and the event an engine's "TrackEvent" command forwards.
#include <map>
#include <memory>
#include <string>

#include "framework/core/utils/ObjectValue.h"

namespace mavo::sdk::framework {

class EventTransmitStrategy;

enum class AdsEventTrackingType { Axon = 0 };
const char* AdsEventTrackingTypeName(AdsEventTrackingType type);

struct AdsEventTrackingConfig {
  using StrategyMap = std::map<AdsEventTrackingType, std::shared_ptr<const EventTransmitStrategy>>;
  StrategyMap Strategies;

  static AdsEventTrackingConfig FromDictionary(StrategyMap strategies) { return {std::move(strategies)}; }
  // "AdsEventTrackingConfig: Axon => EventTransmitStrategy"
  std::string ToString() const;
};

struct AdsEventBundle {
  std::string EventName;
  ObjectMap Parameters;
  bool operator==(const AdsEventBundle&) const = default;
};

}  // namespace mavo::sdk::framework
