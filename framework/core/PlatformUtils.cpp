#include "framework/core/PlatformUtils.h"

#include "engine/device/DeviceInfo.h"

namespace mavo::sdk::framework {

std::string PlatformUtils::CountryCode() {
  // The desktop device layer merges both sources: an explicit country, else the locale's region.
  return engine::DeviceInfo::Instance().Country();
}

bool PlatformUtils::IsTablet() { return engine::DeviceInfo::Instance().IsTablet(); }

}  // namespace mavo::sdk::framework
