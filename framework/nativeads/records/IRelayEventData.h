#pragma once
// What a relay event carries: an ad (`PlexaAd`) or a load failure (`LoadFailedInfo`), read through
// the engine id and ad type that route the event to its engine.
#include <cstdint>
#include <string>

#include "framework/core/native/NativeValue.h"
#include "framework/nativeads/records/AdType.h"

namespace mavo::varozu::ads::plexaads {

class IRelayEventData {
 public:
  virtual ~IRelayEventData() = default;
  virtual int64_t EngineId() const = 0;
  virtual plexaads::AdType AdType() const = 0;
  virtual std::string ToString() const = 0;
  virtual platform::native::NativeMap ToMap() const = 0;

  // Holds no state: lets the records compare as values.
  bool operator==(const IRelayEventData&) const = default;
};

}  // namespace mavo::varozu::ads::plexaads
