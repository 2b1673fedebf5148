/*
 * Shows start-up progress and hands over to the first real screen. WaitSequence passes through the
 * waiting stages and raises _targetValue, while Update moves the bar towards that target and
 * counts time to the deadline. _handedOver records that a next screen was asked for, and
 * _destroyed that removal has begun; together they keep the normal path and the deadline path from
 * both acting.
 */
#include "game/startup/SplashView.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/catalogue/DifferenceLibraryManager.h"
#include "game/catalogue/LevelAssetManager.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/play/LevelManager.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/BackgroundView.h"
#include "game/progression/views/MainView.h"
#include "engine/core/ResetRegistry.h"
#include "game/startup/GameMgr.h"

namespace game {
namespace {

// Shared by all splashes and read on each Update, so a change also affects one already showing.
float gDeadline = SplashView::kDefaultDeadlineSeconds;

}  // namespace

void SplashView::SetDeadlineSeconds(float seconds) { gDeadline = seconds; }

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { SplashView::SetDeadlineSeconds(SplashView::kDefaultDeadlineSeconds); });
}  // namespace

float SplashView::DeadlineSeconds() { return gDeadline; }

void SplashView::Start() {
  if (_loadingSlider) _loadingSlider->SetValue(0);
  // The bar stops at 80% until the framework is ready, then at 90% until the screens are cached.
  _targetValue = 0.8f;
  if (_imgLogo) _imgLogo->SetNativeSize();
  StartCoroutine(WaitSequence());
}

void SplashView::Update() {
  if (_loadingSlider) {
    // The step is per frame, not per second: at 0.02 a frame, going from 0 to 0.8 takes about 40
    // frames.
    float value = std::min(_loadingSlider->Value() + _addSliderValue, _targetValue);
    _loadingSlider->SetValue(value);
    if (_sliderValue) {
      // The cast cuts off decimals, so 0.755 shows as 75%, and the lower bound makes an empty bar
      // read 1%.
      _sliderValue->text = std::to_string(static_cast<int>(std::max(value * 100.0f, 1.0f))) + "%";
    }
  }
  _elapsed += engine::Engine::Current().Time().deltaTime;
  // The _destroyed test keeps the deadline from being reported again if Update still runs after
  // removal was asked for.
  if (!_destroyed && _elapsed >= gDeadline) OnDeadline();
}

engine::Routine SplashView::WaitSequence() {
  _waiting = "waiting for the framework";
  co_yield engine::WaitUntil([] { return GameMgr::IsSDKInited; });
  _targetValue = 0.9f;
  _waiting = "waiting for the pre-created screens";
  co_yield engine::WaitUntil([] { return ViewMgr::Instance()->IsCacheFinish(); });
  _targetValue = 1.0f;
  _waiting = "filling the bar";
  auto full = [this] { return !_loadingSlider || _loadingSlider->Value() >= 1.0f; };
  // Without a slider there is nothing to fill, and full() is true at once.
  if (!full()) co_yield engine::WaitUntil(full);
  _waiting = "opening the background screen";
  engine::Ref<SplashView> self(this);
  ViewMgr::Instance()->ShowView<BackgroundView>([self](BackgroundView*) {
    if (self) self->OnBackgroundShown();
  });
}

void SplashView::OnBackgroundShown() {
  // The background's callback can arrive after the deadline has already opened the home screen; it
  // must not start a second hand-over.
  if (_handedOver) return;
  if (!UserInfoManager::Instance().IsFirstLevelUser()) {
    OpenHome();
    return;
  }
  _handedOver = true;
  Analytics::TutorialBegin();
  auto pictures = DifferenceLibraryManager::Instance().GetLevelDatas(1);
  // A missing or empty list gives a default PicConfig, so there is still an object to point to;
  // the load check below decides what happens next.
  const PicConfig pic = pictures && !pictures->empty() ? pictures->front() : PicConfig{};
  const std::string& pictureId = pic.id;
  auto asset = LevelAssetManager::Instance()->GetOrCreateMainPictureAsset(LevelType::Main, &pic);
  if (asset) asset->LoadAsset();
  if (!asset || !asset->IsAssetLoadComplete()) {
    // Without its picture the tutorial cannot start; the home screen is the way on.
    const std::string message = "the tutorial picture '" + pictureId + "' did not load; opening the home screen";
    GameLog::LogError("SplashView", message);
    FirebaseExtension::LogException(std::runtime_error(message));
    _handedOver = false;
    OpenHome();
    return;
  }
  LevelManager::Instance().LoadLevel(asset, {}, false);
  DestroySplash();
}

void SplashView::OpenHome() {
  _handedOver = true;
  _waiting = "opening the home screen";
  engine::Ref<SplashView> self(this);
  ViewMgr::Instance()->ShowView<MainView>([self](MainView*) {
    // The splash stays until the home screen's callback, so the player sees no gap between the
    // two.
    if (self) self->DestroySplash();
  });
}

void SplashView::OnDeadline() {
  // With the default deadline and no framework this reads: Splash screen deadline passed while
  // waiting for the framework (20 s).
  const std::string message = kDeadlineMessage + _waiting + " (" + std::to_string(static_cast<int>(gDeadline)) + " s)";
  GameLog::LogError("SplashView", message);
  FirebaseExtension::LogException(TimeoutException(message));
  // Stops WaitSequence, which could otherwise open the background screen a second time.
  StopAllCoroutines();
  // When a hand-over was already made, the tutorial or home screen has been asked for, and opening
  // home here could cover it.
  if (!_handedOver) {
    ViewMgr* views = ViewMgr::Instance();
    if (!views->IsViewShow<BackgroundView>()) views->ShowView<BackgroundView>();
    OpenHome();
  }
  // The home screen may be what failed to come: the splash goes now either way.
  DestroySplash();
}

void SplashView::DestroySplash() {
  // Both the home screen's callback and the deadline end here, so a second call must do nothing.
  if (_destroyed) return;
  _destroyed = true;
  engine::GameObject* object = GetGameObject();
  engine::GameObject* parent = object ? object->Parent() : nullptr;
  // The parent is the canvas made for the splash, and destroying it takes the view along; a splash
  // without a parent removes just itself.
  engine::Destroy(parent ? parent : object);
  engine::Resources::UnloadUnusedAssets();
}

}  // namespace game
