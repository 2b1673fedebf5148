/*
 * Stands in for a game service and its achievement provider, with the outcome of each call set
 * through public fields that a test may change between calls. A FakeGameService hands out the
 * provider it was built with, and both append to the journal they were given, so the order of its
 * lines is the order of calls across all fakes that share it. Unlock and Increment write a line on
 * entry and a second one ending in "done" when they get through; a failed or refused call leaves
 * only the first.
 */
#pragma once
// Providers and services that answer as a test scripts them, for the registry, the achievement
// service and the package: each call is written to a shared journal ("remote:increment"), and a
// call can succeed, fail, refuse as not supported, or hold until the test lets it go.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "framework/gameservices/GameServiceErrors.h"
#include "framework/gameservices/IAchievementProvider.h"
#include "framework/gameservices/IGameService.h"

namespace mavo::sdk::framework::gameservices::testing {

using Journal = std::shared_ptr<std::vector<std::string>>;

// Read when a call enters, so changing it affects later calls and not one that is already held.
enum class Answer { Succeed, Fail, NotSupported, Hold };

class FakeProvider : public IAchievementProvider {
 public:
  FakeProvider(std::string id, Journal journal, Answer answer = Answer::Succeed)
      : answer(answer), _id(std::move(id)), _journal(std::move(journal)) {}

  std::string Id() const override { return _id; }
  engine::Task<AchievementProviderUnlockResult> Unlock(Achievement) override {
    co_await Enter("unlock");
    co_return AchievementProviderUnlockResult::Success(_id);
  }
  engine::Task<bool> Increment(Achievement, int) override {
    co_await Enter("increment");
    // Read after the wait, so a test can still set it while the call is held.
    co_return completes;
  }
  engine::Task<void> Show() override {
    _journal->push_back(_id + ":show");
    // Showing has an answer of its own, and only Fail matters to it: a provider whose counts fail
    // can still show its page.
    if (showAnswer == Answer::Fail) throw std::runtime_error(_id + " is down");
    co_return;
  }

  // Lets a held call go on.
  void Release() { _held.TrySetResult(); }

  Answer answer;
  Answer showAnswer = Answer::Succeed;
  bool completes = false;

 private:
  // Takes the name by reference, which holds through a suspension only because the callers await
  // the task in the same expression that makes the string.
  engine::Task<void> Enter(const std::string& what) {
    _journal->push_back(_id + ":" + what);
    if (answer == Answer::Fail) throw std::runtime_error(_id + " is down");
    if (answer == Answer::NotSupported) throw NotSupportedError(_id + " cannot " + what);
    if (answer == Answer::Hold) {
      // A fresh source for every held call, since one that is already completed would let the next
      // call straight through. Release() lets go the call held last.
      _held = {};
      co_await _held.GetTask();
    }
    _journal->push_back(_id + ":" + what + " done");
  }

  std::string _id;
  Journal _journal;
  engine::TaskCompletionSource<void> _held;
};

class FakeGameService : public IGameService, public IGameServiceAvailability {
 public:
  FakeGameService(std::string name, Journal journal, std::shared_ptr<IAchievementProvider> provider = nullptr,
                  std::shared_ptr<IAuthCredentialDelegate> delegate = nullptr)
      : _name(std::move(name)), _journal(std::move(journal)), _provider(std::move(provider)), _delegate(std::move(delegate)) {}

  engine::Task<void> Initialize() override {
    _journal->push_back(_name + ":initialize");
    // Not a coroutine, so this leaves the call itself and does not come back as a faulted task.
    // ready stays false.
    if (failInitialize) throw std::runtime_error(_name + " cannot start");
    ready = true;
    return engine::CompletedTask();
  }
  bool IsReady() const override { return ready; }
  std::shared_ptr<IAuthCredentialDelegate> GameAuthDelegate() const override { return _delegate; }
  std::shared_ptr<IAchievementProvider> AchievementProvider() const override { return _provider; }
  bool CanAddService() const override {
    // Wins over available: with both set, the check throws.
    if (throwOnCheck) throw std::runtime_error("no games on this device");
    return available;
  }

  bool failInitialize = false;
  bool available = true;
  bool throwOnCheck = false;
  bool ready = false;

 private:
  std::string _name;
  Journal _journal;
  std::shared_ptr<IAchievementProvider> _provider;
  std::shared_ptr<IAuthCredentialDelegate> _delegate;
};

inline Journal NewJournal() { return std::make_shared<std::vector<std::string>>(); }

}  // namespace mavo::sdk::framework::gameservices::testing
