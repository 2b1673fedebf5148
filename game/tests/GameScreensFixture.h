#pragma once
// The game's own screens declared and a live screen manager on a canvas, over the foundation
// fixture; frames are stepped with the workers' loads finished first.
#include <functional>

#include "engine/assets/AssetCatalogue.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/loader/LayoutLoader.h"
#include "game/foundation/ViewMgr.h"
#include "game/startup/GameViewRegistry.h"
#include "game/tests/FoundationFixture.h"

namespace game::testing {

class GameScreensTest : public FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    engine::AssetCatalogue::ResetDefault();
    engine::LayoutLoader::ClearCache();
    ViewMgr::ClearViewClasses();
    GameViewRegistry::RegisterGameViews();
    engine::GameObject* root = engine::GameObject::Create("UIRoot");
    root->AddComponent<engine::Canvas>();
    views = root->AddComponent<ViewMgr>();
    views->InitViewMgr();
  }
  void TearDown() override {
    ViewMgr::ClearViewClasses();
    FoundationTest::TearDown();
  }

  bool FramesUntil(const std::function<bool()>& done, int limit = 300) {
    for (int i = 0; i < limit && !done(); ++i) {
      engine.DrainWorkers();
      engine.Step(1.0f / 60);
    }
    return done();
  }

  ViewMgr* views = nullptr;
};

}  // namespace game::testing
