#pragma once
// The inner configuration of one native ad unit (its serving platform and ids), nested in the
// engine configuration. `DefaultAdConfig` is the one the bridge writes.
#include <string>

#include "framework/core/native/NativeValue.h"

namespace mavo::varozu::ads::plexaads {

class IPlexaAdsConfig {
 public:
  virtual ~IPlexaAdsConfig() = default;
  // A JSON object's text.
  virtual std::string ToJson() const = 0;
  virtual platform::native::NativeMap ToMap() const = 0;
  virtual std::string ToString() const = 0;

  // Holds no state: lets the configurations compare as values.
  bool operator==(const IPlexaAdsConfig&) const = default;
};

}  // namespace mavo::varozu::ads::plexaads
