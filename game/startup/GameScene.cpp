/*
 * Builds the game's two scenes in code and registers the builder functions under their keys. The
 * first scene shows a sky picture and carries the component that loads the second. The game scene
 * puts up the services, the screen manager's canvas and the splash above it, then the root
 * component that runs start-up.
 */
#include "game/startup/GameScene.h"

#include "engine/input/EventSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutBinder.h"
#include "engine/ui/loader/LayoutLoader.h"
#include "game/foundation/CoroutineTools.h"
#include "game/foundation/GameAssetManager.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/GameLoopCoroutine.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/HandleOneTouchInputModule.h"
#include "game/foundation/ViewMgr.h"
#include "game/startup/AreaWiring.h"
#include "game/startup/GameMgr.h"
#include "game/startup/SplashScene.h"
#include "game/startup/SplashView.h"

namespace game {
namespace {

using namespace engine;

// With Expand the canvas grows beyond 1080 by 1920 on the side where the screen has room to spare:
// a 1080 by 2400 screen gives a canvas 1080 wide and 2400 high, so content must not assume the
// exact design size.
GameObject* MakeCanvas(const char* name, int sortingOrder) {
  GameObject* object = GameObject::Create(name);
  auto* scaler = object->AddComponent<CanvasScaler>();
  scaler->referenceResolution = {1080, 1920};
  scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;  // the design area is never cut
  object->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  return object;
}

GameObject* Stretched(const char* name, GameObject* parent) {
  GameObject* object = GameObject::Create(name, parent);
  RectTransform::Of(object)->Stretch();
  return object;
}

void BuildFirstScene(Scene&) {
  // The game scene's first texts need the term table: parse it while the splash scene runs.
  ILTranslate::PreloadTable();
  GameObject* canvas = MakeCanvas("SplashSceneCanvas", 0);
  GameObject* sky = Stretched("Sky", canvas);
  auto* image = sky->AddComponent<Image>();
  image->sprite = GameAssetManager::Instance()->LoadAsset<Sprite>("UI/Sky");
  // The picture is only a backdrop and must not catch touches.
  image->raycastTarget = false;
  GameObject::Create("SplashScene")->AddComponent<SplashScene>();
}

// The UI canvas with the screen manager; it makes the eight layer roots itself.
void BuildViewRoot() {
  GameObject* canvas = MakeCanvas("UIRoot", 0);
  canvas->AddComponent<ViewMgr>();
}

void BuildSplash() {
  // Order 100 against 0 for UIRoot keeps the splash drawn over every screen that opens beneath it.
  GameObject* canvas = MakeCanvas("SplashCanvas", 100);
  GameObject* splash = LayoutLoader::Instantiate(GameScene::kSplashLayout, canvas);
  if (!splash) {
    GameLog::LogError("GameScene", "the splash layout did not build; the game goes on without it");
    // Takes the empty canvas away again, so that it does not stay above the screens.
    Destroy(canvas);
    return;
  }
  auto* view = splash->AddComponent<SplashView>();
  // The component is added in code, so its references are filled here by node name; renaming one
  // of these three nodes in the layout means changing the name here too.
  LayoutBinder bind(splash, "SplashView");
  SPOTDIFF_BIND(bind, view->_loadingSlider, "LoadingSlider");
  SPOTDIFF_BIND(bind, view->_sliderValue, "SliderValue");
  SPOTDIFF_BIND(bind, view->_imgLogo, "Logo");
}

void BuildGameScene(Scene&) {
  // The main-thread services come first: the start-up steps and the screens already use them.
  GameObject::Create("CoroutineTools")->AddComponent<CoroutineTools>();
  GameObject::Create("GameLoopCoroutine")->AddComponent<GameLoopCoroutine>();
  GameObject* input = GameObject::Create("EventSystem");
  input->AddComponent<EventSystem>();
  input->AddComponent<HandleOneTouchInputModule>();
  BuildViewRoot();
  BuildSplash();
  // Comes last because its start-up sequence uses what is built above, such as the ViewMgr
  // instance that BuildViewRoot creates.
  GameObject::Create("GameMgr")->AddComponent<GameMgr>();
}

}  // namespace

// The hooks go in before the builders are registered, so they are in place when either scene is
// built.
void GameScene::Register() {
  AreaWiring::Install();
  auto& scenes = SceneManager::Current();
  scenes.RegisterScene(kFirstScene, BuildFirstScene);
  scenes.RegisterScene(kGameScene, BuildGameScene);
}

}  // namespace game
