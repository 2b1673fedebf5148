/*
 * Answers whether a feature may run on this device. Other platforms pass at once, without a look
 * at the version texts; on iOS the verdict of IosVersionValidator decides. Each verdict but
 * Supported logs one warning under the caller's tag and reaches the shared return of false.
 */
#include "framework/core/utils/AppleGameServicePlatformSupport.h"

#include <string>

#include "framework/core/log/Log.h"
#include "framework/core/utils/IosVersionValidator.h"

namespace mavo::sdk::framework {

bool AppleGameServicePlatformSupport::IsSupportedForCurrentPlatform(RuntimePlatform platform,
                                                                    std::string_view minimumVersionText,
                                                                    std::string_view currentVersionText,
                                                                    std::string_view logTag,
                                                                    std::string_view usageDescription) {
  if (platform != RuntimePlatform::IPhonePlayer) return true;
  using Status = IosVersionValidator::SupportStatus;
  const Status status = IosVersionValidator::Validate(minimumVersionText, currentVersionText);
  // The messages are joined with +, which does not accept a literal and a view, hence the string.
  const std::string usage(usageDescription);
  switch (status) {
    case Status::Supported: return true;
    case Status::Unsupported:
      Log::W("Skip " + usage + " because current iOS version " + std::string(currentVersionText) +
                 " is lower than minimum " + std::string(minimumVersionText) + ".",
             logTag);
      break;
    case Status::InvalidCurrentVersion:
      Log::W("Skip " + usage + " because the current iOS version could not be resolved.", logTag);
      break;
    case Status::InvalidMinimumVersion:
      Log::W("Skip " + usage + " because the minimum supported iOS version is invalid.", logTag);
      break;
    // A status without a case of its own counts as not supported, and still leaves a log line.
    default:
      Log::W("Skip " + usage + " because the iOS support status could not be determined.", logTag);
      break;
  }
  return false;
}

}  // namespace mavo::sdk::framework
