/*
 * Supplies the framework with the game's delegates, its player progress and its package tree. The
 * protocol's getters return plain pointers to process-wide objects, so the receiver must not
 * delete them. Progress is read from the player record through `IntegrationHooks::Player` at the
 * moment of the call and is not stored here. The package tree is complete once the `JixGameRoot`
 * constructor returns, and `InitializeAsync` later reports the user properties.
 */
#include "game/integration/JixGameProtocol.h"

#include "framework/core/log/Log.h"
#include "framework/core/migration/MigrationDelegate.h"
#include "framework/gameservices/Achievements.h"
#include "framework/gameservices/GooglePlayGamesServiceBuilder.h"
#include "framework/gameservices/GameServicePackage.h"
#include "framework/gameservices/GamesCredentialDelegate.h"
#include "game/integration/Analytics.h"
#include "game/integration/IntegrationHooks.h"
#include "game/integration/JixGameAdsBuilder.h"
#include "game/integration/JixGameAnalytics.h"

namespace game {

namespace fw = mavo::sdk::framework;

// The first call builds the protocol and so also runs the constructor's analytics set-up; later
// calls return the same pointer.
const std::shared_ptr<JixGameProtocol>& JixGameProtocol::Instance() {
  static const std::shared_ptr<JixGameProtocol> instance = std::make_shared<JixGameProtocol>();
  return instance;
}

// The discarded result is intended: the call is made to create the analytics object, and its
// transmitters with it, before the attribution object is mounted.
JixGameProtocol::JixGameProtocol() {
  (void)JixGameAnalytics::Instance();
  JixGameAnalytics::MountAttributionManager();
}

fw::IGameAttributeDelegate* JixGameProtocol::GameAttributeDelegate() const { return &JixGameAttribute::Instance(); }
fw::IAccountAuthDelegate* JixGameProtocol::AccountAuthDelegate() const { return &MyAccountAuthDelegate::Instance(); }
fw::IAdsSpecDelegate* JixGameProtocol::AdsSpecDelegate() const { return &JixGameAdsSpec::Instance(); }
fw::IAnalyticsDelegate* JixGameProtocol::AnalyticsDelegate() const { return &JixGameAnalytics::Instance(); }
fw::MigrationDelegate* JixGameProtocol::MigrationDelegate() const { return &fw::LegacySDKMigrationDelegate::Instance(); }

JixGameAttribute& JixGameAttribute::Instance() {
  static JixGameAttribute instance;
  return instance;
}

// Goes through `Level()`, so without a player record the name is "0" and not an empty text.
std::string JixGameAttribute::LevelName() const { return std::to_string(Level()); }

int JixGameAttribute::Level() const {
  const auto player = IntegrationHooks::Player();
  return player ? player->level : 0;
}

// Reads `playLevel`, the same field that `RevaRUVService::InitSDKModel` sends with `SetUserBPlay`,
// whereas `Level` reads `level`.
int JixGameAttribute::BestLevel() const {
  const auto player = IntegrationHooks::Player();
  return player ? player->playLevel : 0;
}

MyAccountAuthDelegate& MyAccountAuthDelegate::Instance() {
  static MyAccountAuthDelegate instance;
  return instance;
}

// A call makes a new credential delegate and returns it in a task that is already complete.
engine::Task<std::vector<std::shared_ptr<fw::IAuthCredentialDelegate>>>
MyAccountAuthDelegate::BuildSupportedAuthCredentialDelegates() {
  return engine::FromResult(std::vector<std::shared_ptr<fw::IAuthCredentialDelegate>>{
      std::make_shared<fw::gameservices::GamesCredentialDelegate>()});
}

engine::Task<bool> MyAccountAuthDelegate::OnLogin(const fw::AccountAuth&) { return engine::FromResult(true); }
engine::Task<bool> MyAccountAuthDelegate::OnLogout(const fw::MavoUser&) { return engine::FromResult(true); }
engine::Task<bool> MyAccountAuthDelegate::OnAnonymousLogout(const fw::MavoUser&) { return engine::FromResult(true); }
engine::Task<bool> MyAccountAuthDelegate::OnAnonymousLogin(const fw::AccountAuth&) { return engine::FromResult(true); }
engine::Task<bool> MyAccountAuthDelegate::OnConflict() { return engine::FromResult(true); }
engine::Task<bool> MyAccountAuthDelegate::OnAutoTransition(const fw::TransitionInfo&) {
  return engine::FromResult(true);
}
engine::Task<bool> MyAccountAuthDelegate::OnSwitch(const fw::AccountSwitchContext&) { return engine::FromResult(true); }
engine::Task<bool> MyAccountAuthDelegate::OnAccountDeleted() { return engine::FromResult(true); }

// The base class receives the child list first, so `Children()` is already filled when the body
// runs.
JixGameRoot::JixGameRoot(int priority) : MavoRoot(InitializeChildren(), priority) {
  // Known from the moment the tree exists: the game's ready path (the daily login achievement)
  // runs before the framework walks the tree.
  namespace gs = fw::gameservices;
  // The cast yields null for a child of another package type, which is then skipped; a new kind of
  // child needs no change here.
  for (const auto& child : Children()) {
    if (auto package = std::dynamic_pointer_cast<gs::GameServicePackage>(child)) gs::GameServicePackage::InstallPackage(package);
  }
}

// Runs while the base class is still being constructed, so it has to stay static and use no member
// of the root.
std::vector<std::shared_ptr<fw::MavoPackage>> JixGameRoot::InitializeChildren() {
  namespace gs = fw::gameservices;
  auto package = gs::GameServicePackage::Builder()
                     .AddService(gs::GooglePlayGamesServiceBuilder::Build(nullptr))
                     .UseLocalAchievements(gs::Achievements::AllAchievements())
                     .Build();
  return {package};
}

engine::Task<void> JixGameRoot::InitializeAsync() {
  // A standard exception from the report is logged and dropped, so the returned task still counts
  // as complete and the report cannot fail the package start.
  try {
    Analytics::ReportUserProperty(true);
  } catch (const std::exception& e) {
    fw::Log::E(e.what());
  }
  return engine::CompletedTask();
}

}  // namespace game
