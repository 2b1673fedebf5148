#pragma once
// The manager of the player record and the device-only record. InitLocalUserData loads
// both at start-up, before any screen shows.
#include "engine/scene/Singleton.h"
#include "game/progression/LocalUserInfo.h"
#include "game/progression/UserData.h"

namespace game {

class UserInfoManager : public engine::Singleton<UserInfoManager> {
 public:
  // Throws what the loads throw: start-up guards the call.
  void InitLocalUserData();
  bool IsLoaded() const { return _loaded; }

  // True on the first start: main level 1, the tutorial level, comes next.
  bool IsFirstLevelUser() const { return _data.level == 1; }
  int Level() const { return _data.level; }
  static int level() { return Instance().Level(); }
  int Gold() const { return _data.gold; }
  // The no-ads entitlement of the player record as held in memory.
  bool IsNoAD() const { return _data.noAD; }

  UserData& Data() { return _data; }
  LocalUserInfo& LocalUserData() { return _local; }

 private:
  static constexpr const char* kCheatPreference = "Cheat_IsOpenCheat";
  void ReconcileDeveloperMode();

  UserData _data;
  LocalUserInfo _local;
  bool _loaded = false;
};

}  // namespace game
