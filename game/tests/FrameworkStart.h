#pragma once
// The framework started as the game's bridge starts it, with the game's protocol, but without the
// bridge's handlers and with an empty package tree: for tests of what the game does once the
// framework's services (ads among them) are up. Its steps complete over the next frames, which
// wait for the framework database's answers (lockstep).
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/package/MavoPackage.h"
#include "game/integration/JixGameProtocol.h"

namespace game::testing {

inline void StartFramework() {
  engine::Engine::Current().SetLockstep(true);
  mavo::sdk::framework::LegacySDKProxy::Initialize(
      JixGameProtocol::Instance(),
      std::make_shared<mavo::sdk::framework::MavoRoot>(std::vector<std::shared_ptr<mavo::sdk::framework::MavoPackage>>{},
                                                       0),
      {}, {});
}

}  // namespace game::testing
