#include "framework/gameservices/GameServicePackage.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"
#include "framework/gameservices/GameServiceDatabase.h"
#include "framework/gameservices/GameServiceErrors.h"
#include "framework/gameservices/GameServicePropertyKeys.h"
#include "framework/gameservices/GameServices.h"
#include "framework/gameservices/LocalAchievementProvider.h"

namespace mavo::sdk::framework::gameservices {
namespace {

constexpr const char* kTag = "game_service";

std::shared_ptr<GameServicePackage>& Installed() {
  static std::shared_ptr<GameServicePackage> package;
  return package;
}

[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { Installed().reset(); });

// One operation's turn on the database: taken in the order asked for, given back however the
// operation ends.
class Turn {
 public:
  explicit Turn(std::shared_ptr<GameServiceDatabase> db) : _db(std::move(db)) {}
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;
  ~Turn() { _db->Gate().Release(); }

 private:
  std::shared_ptr<GameServiceDatabase> _db;
};

void LogFailure(const std::string& what, const std::exception_ptr& error) {
  const std::string text = what + ": " + engine::DescribeException(error);
  try {
    std::rethrow_exception(error);
  } catch (const NotSupportedError&) {
    Log::W(text, kTag);
    return;
  } catch (...) {
  }
  Log::E(text, kTag);
}

// The achievement is a copy: the coroutine may resume after the caller's reference is gone.
engine::Task<bool> Count(Achievement achievement, int step, bool unlock) {
  const std::shared_ptr<GameServiceDatabase> db = GameServiceDatabase::Instance();
  co_await db->Gate().WaitAsync();
  Turn turn(db);
  const std::shared_ptr<LocalAchievementProvider> provider = LocalAchievementProvider::Instance();
  std::exception_ptr error;
  try {
    if (unlock) {
      const AchievementProviderUnlockResult result = co_await provider->Unlock(achievement);
      co_return result.Status == AchievementUnlockStatus::Success;
    }
    (void)co_await provider->Increment(achievement, step);
    co_return true;
  } catch (...) {
    error = std::current_exception();
  }
  LogFailure("achievement " + achievement.Id() + " not counted", error);
  co_return false;
}

}  // namespace

GameServicePackage::Builder& GameServicePackage::Builder::UseLocalAchievements(
    const std::vector<const Achievement*>& achievements) {
  _achievements.clear();
  for (const Achievement* a : achievements)
    if (a) _achievements.push_back(a);
  return *this;
}

std::shared_ptr<GameServicePackage> GameServicePackage::Builder::Build() const {
  return std::shared_ptr<GameServicePackage>(new GameServicePackage(_achievements));
}

GameServicePackage::GameServicePackage(std::vector<const Achievement*> achievements)
    : MavoPackage(kPackageName, {}, 0), _achievements(std::move(achievements)) {}

GameServicePackage::~GameServicePackage() = default;

engine::Task<void> GameServicePackage::Initialize() {
  InstallPackage(std::static_pointer_cast<GameServicePackage>(shared_from_this()));
  return engine::CompletedTask();
}

std::shared_ptr<GameServicePackage> GameServicePackage::ObtainPackage() { return Installed(); }

void GameServicePackage::InstallPackage(std::shared_ptr<GameServicePackage> package) {
  Installed() = std::move(package);
}

bool GameServicePackage::IsConfigured(const Achievement& achievement) const {
  return std::any_of(_achievements.begin(), _achievements.end(),
                     [&](const Achievement* a) { return a->Id() == achievement.Id(); });
}

engine::Task<bool> GameServicePackage::Increment(const Achievement& achievement, int step) {
  if (!IsConfigured(achievement)) return engine::FromResult(false);
  return Count(achievement, step, false);
}

engine::Task<bool> GameServicePackage::Unlock(const Achievement& achievement) {
  if (!IsConfigured(achievement)) return engine::FromResult(false);
  return Count(achievement, 0, true);
}

engine::Task<void> GameServicePackage::ShowUI() {
  const std::vector<const Achievement*> achievements = _achievements;
  const std::shared_ptr<GameServiceDatabase> db = GameServiceDatabase::Instance();
  co_await db->Gate().WaitAsync();
  Turn turn(db);
  std::exception_ptr error;
  try {
    const std::vector<AchievementItem> records = co_await LocalAchievementProvider::Instance()->LoadAchievements(
        GameServices::Instance().Context().CurrentPlayerId());
    const auto unlocked = std::count_if(achievements.begin(), achievements.end(), [&](const Achievement* a) {
      return std::any_of(records.begin(), records.end(),
                         [&](const AchievementItem& r) { return r.AchievementId() == a->Id() && r.Unlocked(); });
    });
    Log::I("achievements unlocked: " + std::to_string(unlocked) + " of " + std::to_string(achievements.size()), kTag);
    co_return;
  } catch (...) {
    error = std::current_exception();
  }
  Log::E("achievements not read: " + engine::DescribeException(error), kTag);
}

bool GameServicePackage::IsGameServiceReady() { return GameServiceDatabase::Instance()->GetDatabase() != nullptr; }

engine::Task<std::optional<GameServicePackage::LocalRecord>> GameServicePackage::GetLocalRecord(std::string achievementId) {
  const std::shared_ptr<GameServiceDatabase> db = GameServiceDatabase::Instance();
  co_await db->Gate().WaitAsync();
  Turn turn(db);
  std::exception_ptr error;
  try {
    co_await LocalAchievementProvider::Instance()->Initialize();
    const std::string key = GameServicePropertyKeys::BuildRecordId(
        GameServicePropertyKeys::NormalizePlayerId(GameServices::Instance().Context().CurrentPlayerId()), achievementId);
    const std::optional<AchievementItem> record = co_await db->GetAchievementByKey(key);
    if (!record) co_return std::nullopt;
    co_return LocalRecord{record->Progress(), record->Target(), record->Unlocked()};
  } catch (...) {
    error = std::current_exception();
  }
  Log::E("achievement " + achievementId + " not read: " + engine::DescribeException(error), kTag);
  co_return std::nullopt;
}

}  // namespace mavo::sdk::framework::gameservices
