#pragma once
// Asks for tracking authorisation once more after the consent dialog while the status is still
// undetermined; a component that owns that retry registers itself and signals when it is ready.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Task.h"

namespace mavo::sdk::framework {

class AttCompensationCoordinator {
 public:
  static constexpr const char* TAG = "AttCompensation";
  static constexpr const char* DEFAULT_CONSENT_SCENE = "request_consents";

  static void RegisterOwner(const std::string& owner);
  static engine::Task<void> RequestAfterDefaultConsentAsync();
  static engine::Task<void> RequestAfterOwnerSignalAsync(std::string owner, std::string scene);
  static engine::Task<bool> RequestIfNotDeterminedAsync(std::string scene, std::string source,
                                                        std::function<void()> beforeRequest);
  static void Reset();
};

}  // namespace mavo::sdk::framework
