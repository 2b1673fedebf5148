/*
 * Carries an unlock, increment or show across the registered providers as coroutines. The public
 * methods pass the work to static coroutines that own what they use: a shared pointer to the
 * service for unlock and increment, a copied provider list for show. An unlock or increment waits
 * for the one-permit gate and only then copies the list, so a provider registered during the wait
 * is still asked. The held instance and the provider list have a mutex each, and neither mutex is
 * held across a co_await.
 */
#include "framework/gameservices/AchievementService.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/Async.h"
#include "engine/core/ExceptionInfo.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"
#include "framework/gameservices/AchievementDiagnostics.h"
#include "framework/gameservices/GameServiceErrors.h"
#include "framework/gameservices/LocalAchievementProvider.h"

namespace mavo::sdk::framework::gameservices {
namespace {

std::mutex gInstanceMutex;
// A function-local static, so the pointer exists by its first use whatever order static objects
// are initialised in. Callers hold gInstanceMutex while they read or change it.
std::shared_ptr<AchievementService>& Held() {
  static std::shared_ptr<AchievementService> instance;
  return instance;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  // Only the held reference is dropped here; the next Instance() call builds a fresh service with
  // a fresh provider list and gate.
  std::lock_guard lock(gInstanceMutex);
  Held().reset();
});

// Gives the process gate back however the operation ends.
class GateTurn {
 public:
  // Takes over a permit that was already awaited. Made without a finished wait, it would release a
  // permit nobody took and let two operations overlap.
  explicit GateTurn(AsyncSemaphore& gate) : _gate(gate) {}
  GateTurn(const GateTurn&) = delete;
  GateTurn& operator=(const GateTurn&) = delete;
  ~GateTurn() { _gate.Release(); }

 private:
  AsyncSemaphore& _gate;
};

// An exception_ptr shows its type only when rethrown. The pointer must not be null; the callers
// here pass one taken from std::current_exception() inside a handler.
bool IsNotSupported(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const NotSupportedError&) {
    return true;
  } catch (...) {
    return false;
  }
}

// The short message goes into result entries and diagnostics, the full text into the log.
std::string MessageOf(const std::exception_ptr& error) { return engine::ExceptionInfo::From(error).message; }
std::string FullTextOf(const std::exception_ptr& error) { return engine::ExceptionInfo::From(error).FullText(); }

}  // namespace

bool AchievementUnlockResult::IsSuccess() const {
  // One Failed and one Success entry give true, so a caller that needs a particular provider's
  // outcome has to use Find.
  return std::any_of(_results.begin(), _results.end(),
                     [](const auto& entry) { return entry.second.Status == AchievementUnlockStatus::Success; });
}

// The pointer refers into this result's own map: it is null for an id with no entry and must not
// outlive the result.
const AchievementProviderUnlockResult* AchievementUnlockResult::Find(const std::string& providerId) const {
  const auto found = _results.find(providerId);
  return found == _results.end() ? nullptr : &found->second;
}

bool AchievementIncrementResult::IsSuccess() const {
  return std::any_of(_results.begin(), _results.end(),
                     [](const auto& entry) { return entry.second.Status == AchievementIncrementStatus::Success; });
}

const AchievementProviderIncrementResult* AchievementIncrementResult::Find(const std::string& providerId) const {
  const auto found = _results.find(providerId);
  return found == _results.end() ? nullptr : &found->second;
}

AchievementService& AchievementService::Instance() {
  std::lock_guard lock(gInstanceMutex);
  // Shared ownership is required, since Unlock, Increment and TakeTurn call shared_from_this().
  // The constructor runs under gInstanceMutex, which is not recursive, so nothing it calls may
  // come back to Instance().
  if (!Held()) Held() = std::make_shared<AchievementService>();
  return *Held();
}

void AchievementService::RegisterProvider(std::shared_ptr<IAchievementProvider> provider) {
  Instance().AddProvider(std::move(provider));
}

AchievementService::AchievementService() { AddProvider(LocalAchievementProvider::Instance()); }

void AchievementService::AddProvider(std::shared_ptr<IAchievementProvider> provider) {
  if (!provider) throw ArgumentError("Value cannot be null.", "provider");
  const std::string id = provider->Id();
  std::lock_guard lock(_providerLock);
  const auto same = std::find_if(_providers.begin(), _providers.end(), [&](const auto& p) { return p->Id() == id; });
  // Replacing keeps the position: with local, A, B registered, a new A gives local, A, B again,
  // and the order asked stays B, A, local.
  if (same != _providers.end()) {
    *same = std::move(provider);
  } else {
    _providers.push_back(std::move(provider));
  }
}

std::vector<std::shared_ptr<IAchievementProvider>> AchievementService::SnapshotProviders() const {
  std::lock_guard lock(_providerLock);
  // The copy shares ownership, so a provider replaced in the middle of an operation lives until
  // that operation's loop has ended.
  return {_providers.rbegin(), _providers.rend()};
}

engine::Task<AchievementUnlockResult> AchievementService::Unlock(Achievement achievement) {
  return RunUnlock(shared_from_this(), std::move(achievement));
}

engine::Task<AchievementIncrementResult> AchievementService::Increment(Achievement achievement, int step) {
  return RunIncrement(shared_from_this(), std::move(achievement), step);
}

// The list is fixed at the call, and neither the gate nor the service itself is held while the
// screens are shown.
engine::Task<void> AchievementService::ShowUI() { return RunShow(SnapshotProviders()); }

engine::Task<std::shared_ptr<void>> AchievementService::TakeTurn() {
  const std::shared_ptr<AchievementService> self = shared_from_this();
  co_await _processGate.WaitAsync();
  // The pointer is null but still owns its deleter, which releases the gate when the last copy
  // goes. A held turn therefore tests false as a bool; keep the object and don't check it.
  co_return std::shared_ptr<void>(nullptr, [self](void*) { self->_processGate.Release(); });
}

engine::Task<AchievementUnlockResult> AchievementService::RunUnlock(std::shared_ptr<AchievementService> self,
                                                                     Achievement achievement) {
  co_await self->_processGate.WaitAsync();
  // Stands after the wait, so a wait that throws gives back no permit. As a local it is destroyed
  // before the self parameter, which keeps the gate alive for the release.
  GateTurn turn(self->_processGate);
  Log::D("Unlocking achievement " + achievement.Id() + " on all providers.", TAG);
  AchievementUnlockResult result;
  for (const std::shared_ptr<IAchievementProvider>& provider : self->SnapshotProviders()) {
    const std::string id = provider->Id();
    std::exception_ptr error;
    try {
      // Repeated for each provider, because the previous provider's await may have resumed on
      // another thread. Inside the try, a failed switch also counts as this provider's failure.
      co_await engine::SwitchToMainThread();
      AchievementProviderUnlockResult r = co_await provider->Unlock(achievement);
      // A provider can report failure without throwing; its Status then decides the diagnostics,
      // with the message of Cause if there is one. This reads r, so it has to come before the move
      // below.
      AchievementDiagnostics::Update(AchievementOperation::Unlock, id, r.Status == AchievementUnlockStatus::Success,
                                     r.Cause ? std::optional<std::string>(MessageOf(r.Cause)) : std::nullopt);
      result.AddResult(std::move(r));
      continue;
    } catch (...) {
      error = std::current_exception();
    }
    AchievementDiagnostics::Update(AchievementOperation::Unlock, id, false, MessageOf(error));
    if (IsNotSupported(error)) {
      Log::W("Provider " + id + " does not support unlocking achievements: " + FullTextOf(error), TAG);
      result.AddResult(AchievementProviderUnlockResult::NotSupported(id, MessageOf(error)));
    } else {
      Log::E("Failed to unlock achievement on provider " + id + ": " + FullTextOf(error), TAG);
      result.AddResult(AchievementProviderUnlockResult::Failed(id, MessageOf(error), error));
    }
  }
  co_return result;
}

engine::Task<AchievementIncrementResult> AchievementService::RunIncrement(std::shared_ptr<AchievementService> self,
                                                                           Achievement achievement, int step) {
  co_await self->_processGate.WaitAsync();
  GateTurn turn(self->_processGate);
  Log::D("Incrementing achievement " + achievement.Id() + " on all providers.", TAG);
  AchievementIncrementResult result;
  for (const std::shared_ptr<IAchievementProvider>& provider : self->SnapshotProviders()) {
    const std::string id = provider->Id();
    std::exception_ptr error;
    try {
      co_await engine::SwitchToMainThread();
      // Any normal return counts as Success, even when completed is false: the flag is passed on
      // in the entry and is no sign of failure. Only an exception leads to the other two outcomes.
      const bool completed = co_await provider->Increment(achievement, step);
      AchievementDiagnostics::Update(AchievementOperation::Increment, id, true, std::nullopt);
      result.AddResult(AchievementProviderIncrementResult::Success(id, completed, ""));
      continue;
    } catch (...) {
      error = std::current_exception();
    }
    // NotSupported is recorded as unsuccessful too; the distinction is kept in the log level and
    // the result entry.
    AchievementDiagnostics::Update(AchievementOperation::Increment, id, false, MessageOf(error));
    if (IsNotSupported(error)) {
      Log::W("Provider " + id + " does not support incrementing achievements: " + FullTextOf(error), TAG);
      result.AddResult(AchievementProviderIncrementResult::NotSupported(id, MessageOf(error)));
    } else {
      Log::E("Failed to increment achievement on provider " + id + ": " + FullTextOf(error), TAG);
      result.AddResult(AchievementProviderIncrementResult::Failed(id, MessageOf(error), error));
    }
  }
  co_return result;
}

// Leaves no result or diagnostics: the task ends normally even if every provider threw, so the
// caller learns of failures only through the log.
engine::Task<void> AchievementService::RunShow(std::vector<std::shared_ptr<IAchievementProvider>> providers) {
  for (const std::shared_ptr<IAchievementProvider>& provider : providers) {
    std::exception_ptr error;
    try {
      co_await engine::SwitchToMainThread();
      co_await provider->Show();
      continue;
    } catch (...) {
      error = std::current_exception();
    }
    Log::W("Failed to show achievements from provider " + provider->Id() + " with exception : " + FullTextOf(error), TAG);
  }
}

}  // namespace mavo::sdk::framework::gameservices
