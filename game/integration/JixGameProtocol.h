#pragma once
// The game's answers to the framework: the application protocol with its delegates, the player's
// progress for the framework (`JixGameAttribute`), the account delegate that lets every account
// change go ahead (`MyAccountAuthDelegate`), and the root of the package tree with the
// game-service package as its one child (`JixGameRoot`).
#include <memory>
#include <string>
#include <vector>

#include "framework/core/account/IAccountAuthDelegate.h"
#include "framework/core/package/MavoPackage.h"
#include "framework/core/appspec/IGameAttributeDelegate.h"
#include "framework/core/appspec/IRevaRuvProtocol.h"

namespace game {

class JixGameProtocol final : public mavo::sdk::framework::IRevaRuvProtocol {
 public:
  static const std::shared_ptr<JixGameProtocol>& Instance();

  mavo::sdk::framework::IGameAttributeDelegate* GameAttributeDelegate() const override;
  mavo::sdk::framework::IAccountAuthDelegate* AccountAuthDelegate() const override;
  mavo::sdk::framework::IAdsSpecDelegate* AdsSpecDelegate() const override;
  mavo::sdk::framework::IAnalyticsDelegate* AnalyticsDelegate() const override;
  mavo::sdk::framework::MigrationDelegate* MigrationDelegate() const override;
  // None: the game has no crash monitor.
  mavo::sdk::framework::ICrashMonitor* CrashMonitor() const override { return nullptr; }

  JixGameProtocol();
};

class JixGameAttribute final : public mavo::sdk::framework::IGameAttributeDelegate {
 public:
  static JixGameAttribute& Instance();
  // The level as decimal text.
  std::string LevelName() const override;
  // The player's current main level; 0 before the player record is loaded.
  int Level() const override;
  // The levels won in any mode; 0 before the player record is loaded.
  int BestLevel() const override;
};

class MyAccountAuthDelegate final : public mavo::sdk::framework::IAccountAuthDelegate {
 public:
  static MyAccountAuthDelegate& Instance();
  // The games-service sign-in.
  engine::Task<std::vector<std::shared_ptr<mavo::sdk::framework::IAuthCredentialDelegate>>>
  BuildSupportedAuthCredentialDelegates() override;
  // Each answers true at once: the game keeps no account state of its own.
  engine::Task<bool> OnLogin(const mavo::sdk::framework::AccountAuth&) override;
  engine::Task<bool> OnLogout(const mavo::sdk::framework::MavoUser&) override;
  engine::Task<bool> OnAnonymousLogout(const mavo::sdk::framework::MavoUser&) override;
  engine::Task<bool> OnAnonymousLogin(const mavo::sdk::framework::AccountAuth&) override;
  engine::Task<bool> OnConflict() override;
  engine::Task<bool> OnAutoTransition(const mavo::sdk::framework::TransitionInfo&) override;
  engine::Task<bool> OnSwitch(const mavo::sdk::framework::AccountSwitchContext&) override;
  engine::Task<bool> OnAccountDeleted() override;
};

class JixGameRoot final : public mavo::sdk::framework::MavoRoot {
 public:
  explicit JixGameRoot(int priority);
  static std::vector<std::shared_ptr<mavo::sdk::framework::MavoPackage>> InitializeChildren();
  // Reports the game's user properties when the framework starts its packages.
  engine::Task<void> InitializeAsync() override;
};

}  // namespace game
