#include "game/startup/AreaWiring.h"

#include "game/catalogue/FunctionRemoteConfig.h"
#include "game/catalogue/GameConfig.h"
#include "game/foundation/AreaHooks.h"
#include "game/integration/Analytics.h"
#include "game/progression/UserInfoManager.h"

namespace game {

void AreaWiring::Install() {
  AreaHooks::ScreenShown = &Analytics::SetCurrentScreen;
  AreaHooks::IsVibrationOn = [] {
    UserInfoManager& users = UserInfoManager::Instance();
    return users.IsLoaded() && !users.LocalUserData().IsDisableVibration();
  };
  AreaHooks::IsNoAD = [] { return UserInfoManager::Instance().IsNoAD(); };
  AreaHooks::IsEventOpen = [] { return GameConfig::GetConfig<FunctionRemoteConfig>()->isOpenEvent; };
}

}  // namespace game
