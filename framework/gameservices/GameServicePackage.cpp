/*
 * Joins the game's calls to the achievement service, the services registry and the achievement
 * database. A package passes through Builder, then Initialize, which puts it in the one
 * process-wide slot, then InitializeAsync, which brings the services up. Increment and Unlock only
 * filter by configured id and forward. The methods that work on the database directly (the wipe,
 * the session switch and the record read) first take the achievement service's turn and hold it
 * until their coroutine ends.
 */
#include "framework/gameservices/GameServicePackage.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/Async.h"
#include "engine/core/ExceptionInfo.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"
#include "framework/gameservices/AchievementService.h"
#include "framework/gameservices/AssistantGameServiceInstaller.h"
#include "framework/gameservices/GameServiceDatabase.h"
#include "framework/gameservices/GameServicePropertyKeys.h"
#include "framework/gameservices/GameServices.h"
#include "framework/gameservices/LocalAchievementProvider.h"
#include "framework/gameservices/LocalGameService.h"

namespace mavo::sdk::framework::gameservices {
namespace {

constexpr const char* kTag = "game_service";

// A function-local static is built on first use, so the slot is ready whichever static initialiser
// or reset reaches it first.
std::shared_ptr<GameServicePackage>& Installed() {
  static std::shared_ptr<GameServicePackage> package;
  return package;
}

// Registered during static initialisation. The reset drops only the slot's reference; a package
// someone else still holds lives on.
[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { Installed().reset(); });

}  // namespace

bool GameServicePlatformSupport::CanAddService(const IGameService& service) {
  // Availability is an optional second interface, found by a cast at run time, so a service that
  // does not implement it needs no change to be accepted.
  const auto* availability = dynamic_cast<const IGameServiceAvailability*>(&service);
  if (!availability) return true;
  try {
    return availability->CanAddService();
  } catch (...) {
    Log::W("Game service availability check failed: " + engine::ExceptionInfo::From(std::current_exception()).FullText(),
           kTag);
    return false;
  }
}

GameServicePackage::Builder& GameServicePackage::Builder::AddService(std::shared_ptr<IGameService> service) {
  // A null service is dropped without a log line. The check has to come before the move, which
  // leaves `service` empty.
  if (service && GameServicePlatformSupport::CanAddService(*service)) Services.push_back(std::move(service));
  return *this;
}

GameServicePackage::Builder& GameServicePackage::Builder::UseLocalAchievements(
    const std::vector<const Achievement*>& achievements) {
  ConfigStore = std::make_shared<GameServiceConfigStore>(achievements);
  return *this;
}

// Const and copying, so a builder can build again. Two packages built after UseLocalAchievements
// share one store object, while without it each gets its own empty store.
std::shared_ptr<GameServicePackage> GameServicePackage::Builder::Build() const {
  std::shared_ptr<IGameServiceConfigStore> store = ConfigStore ? ConfigStore : std::make_shared<GameServiceConfigStore>();
  // The constructor is private, which std::make_shared cannot reach; hence the plain `new`.
  return std::shared_ptr<GameServicePackage>(new GameServicePackage(Services, std::move(store), Children, Priority));
}

GameServicePackage::GameServicePackage(std::vector<std::shared_ptr<IGameService>> services,
                                       std::shared_ptr<IGameServiceConfigStore> configStore,
                                       std::vector<std::shared_ptr<MavoPackage>> children, int priority)
    : MavoPackage(kPackageName, std::move(children), priority),
      _services(std::move(services)),
      _configStore(std::move(configStore)) {}

GameServicePackage::~GameServicePackage() = default;

engine::Task<void> GameServicePackage::Initialize() {
  // shared_from_this needs an owning shared_ptr, which Build provides; a package on the stack
  // could not install itself.
  InstallPackage(std::static_pointer_cast<GameServicePackage>(shared_from_this()));
  return engine::CompletedTask();
}

engine::Task<void> GameServicePackage::InitializeAsync() {
  // The coroutine itself holds only a raw `this`. This reference keeps the members valid across
  // the awaits, even when a reset empties the slot meanwhile.
  const std::shared_ptr<MavoPackage> keep = shared_from_this();
  co_await _configStore->Fetch();
  // Works on a new list, so `_services` keeps just the added services and ActiveGameService never
  // picks the device-local one. With one added service the registry gets two entries, the local
  // one first.
  std::vector<std::shared_ptr<IGameService>> services{LocalGameService::Instance()};
  services.insert(services.end(), _services.begin(), _services.end());
  (void)co_await GameServices::Instance().Initialize(std::move(services), _configStore);
  AssistantGameServiceInstaller::Register();
}

engine::Task<void> GameServicePackage::ClearAccountData() {
  const std::shared_ptr<GameServiceDatabase> db = GameServiceDatabase::Instance();
  // No count may land in the file while it is closed and replaced.
  const std::shared_ptr<void> turn = co_await AchievementService::Instance().TakeTurn();
  // An await is not allowed inside a catch block, so the error is carried out of it and the
  // recovery below runs afterwards.
  std::exception_ptr error;
  try {
    (void)co_await db->Reset();
    // Success ends here; everything after the catch is the failure path.
    co_return;
  } catch (...) {
    error = std::current_exception();
  }
  Log::E("achievement records not cleared: " + engine::ExceptionInfo::From(error).FullText(), kTag);
  // A database still open after the failed reset needs no reopening.
  if (db->GetDatabase()) co_return;
  // Closed but not opened again: open it so the counts go on.
  std::exception_ptr reopen;
  try {
    co_await db->InitDatabase();
  } catch (...) {
    reopen = std::current_exception();
  }
  // A failed reopen is logged as well and not thrown, so the account switch that awaits this task
  // goes on.
  if (reopen) Log::E("achievement database not reopened: " + engine::DescribeException(reopen), kTag);
}

// Unlike ClearAccountData this catches nothing: a failed switch fails the task. The turn is held
// until the new session's file is in place.
engine::Task<void> GameServicePackage::SwitchSession(std::string oldToken, std::string newToken) {
  const std::shared_ptr<GameServiceDatabase> db = GameServiceDatabase::Instance();
  const std::shared_ptr<void> turn = co_await AchievementService::Instance().TakeTurn();
  (void)co_await db->SwitchSession(std::move(oldToken), std::move(newToken));
}

std::shared_ptr<GameServicePackage> GameServicePackage::ObtainPackage() { return Installed(); }

void GameServicePackage::InstallPackage(std::shared_ptr<GameServicePackage> package) {
  Installed() = std::move(package);
}

bool GameServicePackage::IsConfigured(const Achievement& achievement) const {
  const auto& all = _configStore->Achievements();
  // Compares ids, not addresses: the store holds copies of the definitions, so the caller's object
  // is a different one.
  return std::any_of(all.begin(), all.end(), [&](const Achievement* a) { return a->Id() == achievement.Id(); });
}

// The step is passed on as given; its lower bound is not applied here.
engine::Task<bool> GameServicePackage::Increment(const Achievement& achievement, int step) {
  if (!IsConfigured(achievement)) co_return false;
  // A copy: the caller's reference may be gone when this resumes.
  const AchievementIncrementResult result = co_await GameServices::Instance().Achievements().Increment(achievement, step);
  co_return result.IsSuccess();
}

engine::Task<bool> GameServicePackage::Unlock(const Achievement& achievement) {
  if (!IsConfigured(achievement)) co_return false;
  const AchievementUnlockResult result = co_await GameServices::Instance().Achievements().Unlock(achievement);
  co_return result.IsSuccess();
}

engine::Task<void> GameServicePackage::ShowUI() { return GameServices::Instance().Achievements().ShowUI(); }

std::shared_ptr<IGameService> GameServicePackage::ActiveGameService() const {
  // The order of AddService decides: after adding A and then B, B is active.
  return _services.empty() ? nullptr : _services.back();
}

bool GameServicePackage::IsGameServiceReady() const {
  const std::shared_ptr<IGameService> active = ActiveGameService();
  // The local service answers only when nothing was added. An added service that is not ready
  // gives false, even if the local one is ready.
  return active ? active->IsReady() : LocalGameService::Instance()->IsReady();
}

engine::Task<std::optional<GameServicePackage::LocalRecord>> GameServicePackage::GetLocalRecord(std::string achievementId) {
  const std::shared_ptr<void> turn = co_await AchievementService::Instance().TakeTurn();
  std::exception_ptr error;
  try {
    // Has to precede the read: a database that is not open answers none, which would look like an
    // achievement never counted.
    co_await LocalAchievementProvider::Instance()->Initialize();
    // Built after the turn is taken, so it names the player current at that moment. An empty
    // player id becomes "local_player"; an empty achievement id throws, which the catch below
    // turns into a logged none.
    const std::string key = GameServicePropertyKeys::BuildRecordId(
        GameServicePropertyKeys::NormalizePlayerId(GameServices::Instance().Context().CurrentPlayerId()), achievementId);
    const std::optional<AchievementItem> record = co_await GameServiceDatabase::Instance()->GetAchievementByKey(key);
    if (!record) co_return std::nullopt;
    co_return LocalRecord{record->Progress(), record->Target(), record->Unlocked()};
  } catch (...) {
    error = std::current_exception();
  }
  Log::E("achievement " + achievementId + " not read: " + engine::DescribeException(error), kTag);
  co_return std::nullopt;
}

}  // namespace mavo::sdk::framework::gameservices
