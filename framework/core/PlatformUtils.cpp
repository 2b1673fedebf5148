#include "framework/core/PlatformUtils.h"

#include "engine/device/DeviceInfo.h"

namespace mavo::sdk::framework {

bool PlatformUtils::IsTablet() { return engine::DeviceInfo::Instance().IsTablet(); }

}  // namespace mavo::sdk::framework
