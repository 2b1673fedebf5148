#pragma once
// The one way an achievement is unlocked, advanced or shown: every registered provider is asked in
// turn, newest first (so the device's own store, registered first, answers last), and each answer
// becomes that provider's entry in the result. A provider's failure never fails the operation: it
// becomes a Failed or NotSupported entry and a log line, and the next provider is asked. Unlocks and
// increments run one at a time for the whole process; showing runs beside them. Each provider call
// starts on the main thread.
//
//   AchievementIncrementResult r = co_await AchievementService::Instance().Increment(Achievements::Object_Seeker_II, 1);
//   if (r.IsSuccess()) ...  // at least one provider counted it
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "framework/core/utils/AsyncSemaphore.h"
#include "framework/gameservices/Achievement.h"
#include "framework/gameservices/IAchievementProvider.h"

namespace mavo::sdk::framework::gameservices {

// The outcome of one unlock over all providers, one entry per provider id.
class AchievementUnlockResult {
 public:
  // Replaces an earlier entry of the same provider id.
  void AddResult(AchievementProviderUnlockResult info) { _results[info.ProviderId] = std::move(info); }
  // At least one provider succeeded; an empty outcome is not a success.
  bool IsSuccess() const;
  const AchievementProviderUnlockResult* Find(const std::string& providerId) const;
  std::size_t Count() const { return _results.size(); }

 private:
  std::map<std::string, AchievementProviderUnlockResult> _results;
};

// The outcome of one increment over all providers.
class AchievementIncrementResult {
 public:
  void AddResult(AchievementProviderIncrementResult info) { _results[info.ProviderId] = std::move(info); }
  bool IsSuccess() const;
  const AchievementProviderIncrementResult* Find(const std::string& providerId) const;
  std::size_t Count() const { return _results.size(); }

 private:
  std::map<std::string, AchievementProviderIncrementResult> _results;
};

class AchievementService : public std::enable_shared_from_this<AchievementService> {
 public:
  static constexpr const char* TAG = "AchievementService";

  // The process's service, made on first use with the device-local provider registered; a reset of
  // the process state makes a new one (work in flight keeps the old one alive).
  static AchievementService& Instance();
  static void RegisterProvider(std::shared_ptr<IAchievementProvider> provider);

  AchievementService();
  virtual ~AchievementService() = default;

  // A provider with the same id takes the registered one's place; otherwise it is appended.
  // `ArgumentError` naming "provider" for none.
  void AddProvider(std::shared_ptr<IAchievementProvider> provider);
  // The providers to ask, the last registered first.
  std::vector<std::shared_ptr<IAchievementProvider>> SnapshotProviders() const;

  virtual engine::Task<AchievementUnlockResult> Unlock(Achievement achievement);
  virtual engine::Task<AchievementIncrementResult> Increment(Achievement achievement, int step);
  // Asks every provider to show its achievements screen; a failure is logged and the next asked.
  engine::Task<void> ShowUI();

  // A turn at the process gate, for work that must not overlap an unlock or increment (wiping or
  // reading the store): it comes once those asked for before have finished, and the next starts
  // when the turn is dropped.
  engine::Task<std::shared_ptr<void>> TakeTurn();

 private:
  static engine::Task<AchievementUnlockResult> RunUnlock(std::shared_ptr<AchievementService> self, Achievement achievement);
  static engine::Task<AchievementIncrementResult> RunIncrement(std::shared_ptr<AchievementService> self,
                                                               Achievement achievement, int step);
  static engine::Task<void> RunShow(std::vector<std::shared_ptr<IAchievementProvider>> providers);

  mutable std::mutex _providerLock;
  std::vector<std::shared_ptr<IAchievementProvider>> _providers;
  AsyncSemaphore _processGate{1};
};

}  // namespace mavo::sdk::framework::gameservices
