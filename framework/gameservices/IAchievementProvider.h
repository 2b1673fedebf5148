#pragma once
// An achievement backend: the device's own store ("local") or an outside games service. The
// achievement service asks each registered provider in turn and keeps one outcome per provider;
// a provider reports what it cannot do at all by throwing NotSupportedError and any other failure
// by throwing (or, for an unlock, by a Failed result).
#include <exception>
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "framework/gameservices/Achievement.h"

namespace mavo::sdk::framework::gameservices {

enum class AchievementUnlockStatus : int { Success = 0, Failed = 1, NotSupported = 2 };
enum class AchievementIncrementStatus : int { Success = 0, Failed = 1, NotSupported = 2 };

// One provider's outcome of an unlock.
struct AchievementProviderUnlockResult {
  std::string ProviderId;
  AchievementUnlockStatus Status = AchievementUnlockStatus::Failed;
  std::string Description;
  std::exception_ptr Cause;

  static AchievementProviderUnlockResult Success(std::string adapterId, std::string description = {}) {
    return {std::move(adapterId), AchievementUnlockStatus::Success, std::move(description), nullptr};
  }
  static AchievementProviderUnlockResult Failed(std::string adapterId, std::string description,
                                                std::exception_ptr cause = nullptr) {
    return {std::move(adapterId), AchievementUnlockStatus::Failed, std::move(description), std::move(cause)};
  }
  static AchievementProviderUnlockResult NotSupported(std::string adapterId, std::string description) {
    return {std::move(adapterId), AchievementUnlockStatus::NotSupported, std::move(description), nullptr};
  }
};

// One provider's outcome of an increment; `Completed` (unlocked after the step) only on success.
struct AchievementProviderIncrementResult {
  std::string ProviderId;
  AchievementIncrementStatus Status = AchievementIncrementStatus::Failed;
  std::string Description;
  std::exception_ptr Cause;
  std::optional<bool> Completed;

  static AchievementProviderIncrementResult Success(std::string adapterId, bool completed, std::string description = {}) {
    return {std::move(adapterId), AchievementIncrementStatus::Success, std::move(description), nullptr, completed};
  }
  static AchievementProviderIncrementResult Failed(std::string adapterId, std::string description,
                                                   std::exception_ptr cause = nullptr) {
    return {std::move(adapterId), AchievementIncrementStatus::Failed, std::move(description), std::move(cause),
            std::nullopt};
  }
  static AchievementProviderIncrementResult NotSupported(std::string adapterId, std::string description) {
    return {std::move(adapterId), AchievementIncrementStatus::NotSupported, std::move(description), nullptr,
            std::nullopt};
  }
};

class IAchievementProvider {
 public:
  virtual ~IAchievementProvider() = default;

  // "local", "google_play_games", ...
  virtual std::string Id() const = 0;
  virtual engine::Task<AchievementProviderUnlockResult> Unlock(Achievement achievement) = 0;
  // True when the achievement is unlocked after the step.
  virtual engine::Task<bool> Increment(Achievement achievement, int step) = 0;
  // The provider's own achievements screen, if it has one.
  virtual engine::Task<void> Show() = 0;
};

}  // namespace mavo::sdk::framework::gameservices
