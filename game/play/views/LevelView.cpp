/*
 * Handles the play screen's life cycle: wiring once, setting up on each opening, clearing on
 * close, and leaving by the back button. OnShow rebuilds the level's widgets and starts the enter
 * animation, and play begins only when that animation ends and the same opening is still current.
 * The screen object is reused between levels, so values changed by one opening are set again by
 * the next. Leaving halts zoom and countdown first, and the quit dialog's two callbacks decide
 * whether they resume.
 */
#include "game/play/views/LevelView.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/device/Application.h"
#include "engine/core/Async.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/Log.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/ComponentSchema.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/LevelAsset.h"
#include "game/foundation/CircleShaderController.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/SoundDefine.h"
#include "game/foundation/ViewMgr.h"
#include "game/foundation/ViewWidgets.h"
#include "game/play/LevelInterstitial.h"
#include "game/play/LevelManager.h"
#include "game/play/views/QuitLevelView.h"
#include "game/play/widgets/LevelDiffPetalWidget.h"
#include "game/play/widgets/LevelRectPictureWidget.h"
#include "game/play/widgets/LevelStatusWidgets.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/widgets/ItemLabelView.h"

namespace game {

engine::Button* LevelView::DebugButton() const { return _debugBtn.Get(); }

void LevelView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("_btnBack", &LevelView::_btnBack)
      .Field("_txtLevelTitle", &LevelView::_txtLevelTitle)
      .Field("_widgetTimeCountdown", &LevelView::_widgetTimeCountdown)
      .Field("_widgetCoinLabel", &LevelView::_widgetCoinLabel)
      .Field("_rectPictureTop", &LevelView::_rectPictureTop)
      .Field("_widgetLevelDiffPetal", &LevelView::_widgetLevelDiffPetal)
      .Field("_rectPictureBottom", &LevelView::_rectPictureBottom)
      .Field("_widgetLevelHeart", &LevelView::_widgetLevelHeart)
      .Field("_widgetLevelHint", &LevelView::_widgetLevelHint)
      .Field("_imgHintTip", &LevelView::_imgHintTip)
      .Field("_topTipMaskCtl", &LevelView::_topTipMaskCtl)
      .Field("_bottomTipMaskCtl", &LevelView::_bottomTipMaskCtl)
      .Field("_debugBtn", &LevelView::_debugBtn)
      .Field("_debugLevelIDText", &LevelView::_debugLevelIDText)
      .Field("_debugCopyIDBtn", &LevelView::_debugCopyIDBtn)
      .Field("_rectPictureScroll", &LevelView::_rectPictureScroll)
      .Field("_rectPictureScrollContent", &LevelView::_rectPictureScrollContent)
      .Field("_rectPictureWidget", &LevelView::_rectPictureWidget);
}

void LevelView::OnInitView() {
  engine::Ref<LevelView> self(this);
  EventMgr::Instance().AddListener<ChangeItemEvent>(EventDelegate<ChangeItemEvent>(this, &LevelView::OnChangeItemEvent));
  if (_btnBack) _btnBack->onClick.AddListener([self] {
    if (self) self->OnBackBtnClick();
  });
  if (_debugBtn) _debugBtn->onClick.AddListener([] { LevelManager::Instance().GameSuccess(); });
  if (_debugCopyIDBtn)
    _debugCopyIDBtn->onClick.AddListener([] {
      // Read at the time of the click, because the wiring is done once while the level changes
      // from opening to opening.
      const std::string id = LevelManager::Instance().LevelID();
      engine::Application::SetClipboardText(id);
      engine::Log::Info("[Level] id: " + id);
    });
  // Sounds are numbered from 1 but stored from 0: sound 1 lands at index 0 and sound 20 at index
  // 19.
  for (int i = 1; i <= 20; ++i) _allDiffSoundName.push_back(SoundDefine::GetFindSound(i));
  _curLevelRectPictureWidget = _rectPictureWidget;
}

// The hint's price mark follows the balance.
void LevelView::OnChangeItemEvent(const ChangeItemEvent& e) {
  if (e.ChangeItemType == UserItemType::Gold) RefreshHintBtn();
}

void LevelView::OnShow(const LevelViewArgs&) {
  const int level = UserInfoManager::Instance().Level();
  // Developer buttons: only in a debug build of the framework, and not over the guided first
  // level. Their strip sits between the top bar and the pictures, which move down to make room:
  // it covers no difference, and taps reach its buttons.
  const bool debug = mavo::sdk::framework::LegacySDKProxy::IsDebug() && level > 1;
  if (engine::RectTransform* area = _rectPictureScroll.Get()) {
    // Saved on the first opening only, with x holding the height and y the vertical position.
    // Later openings compute from this saved pair; working from the current values would shrink
    // the area again each time.
    if (!_picturesArea) _picturesArea = engine::Vector2{area->sizeDelta.y, area->anchoredPosition.y};
    area->sizeDelta.y = _picturesArea->x - (debug ? kDebugStripHeight : 0);
    // Half the strip's height is enough for an area placed by its middle: a height of 1000 at y 0
    // becomes 888 at y -56, so the top drops from 500 to 388 and the bottom stays at -500.
    area->anchoredPosition.y = _picturesArea->y - (debug ? kDebugStripHeight / 2 : 0);
  }
  // Decided afresh on every opening, since OnClose hides the banner.
  if (UserInfoManager::Instance().IsNoAD() || level <= 1) mavo::sdk::framework::LegacySDKProxy::HideBanner();
  else mavo::sdk::framework::LegacySDKProxy::ShowBanner("");
  RefreshLevelWidget();
  InitLevelTimeWidget();
  SetTouchScaleMoveEnable(true);
  SetViewClickable(true);
  // Numbers this opening. If opening 3 is closed and the screen reopens as 4 before the animation
  // ends, the older coroutine wakes with 3, sees 4 and starts nothing.
  const uint64_t opening = ++_opening;
  engine::Ref<LevelView> self(this);
  // The lambda captures nothing and takes its values as parameters on purpose: a coroutine keeps
  // its parameters in its own frame, while captures would die with the temporary lambda at the
  // first suspension.
  engine::Forget([](engine::Ref<LevelView> self, uint64_t opening) -> engine::Task<void> {
    co_await self->PlayEnterAnim();
    // All three are checked after the wait, because meanwhile the screen may have been destroyed,
    // reopened or closed.
    if (self && self->_opening == opening && self->IsActived()) self->StartPlay();
  }(self, opening));
  // The casts give the three different component types one common pointer type, which the braced
  // list needs in order to be looped over.
  for (engine::Component* part : {static_cast<engine::Component*>(_debugBtn.Get()),
                                  static_cast<engine::Component*>(_debugCopyIDBtn.Get()),
                                  static_cast<engine::Component*>(_debugLevelIDText.Get())})
    if (part) part->GetGameObject()->SetActive(debug);
  if (engine::GameObject* bar = GetGameObject()->Find("SafeArea/DebugBar")) bar->SetActive(debug);
  if (_debugLevelIDText) _debugLevelIDText->text = LevelManager::Instance().LevelID();
}

void LevelView::OnClose() {
  // An exception ends the clean-up at the step that threw, so the later steps don't run; it is
  // logged and goes no further, and the caller's closing can proceed.
  try {
    RemoveUpdate();
    HideBoards();
    mavo::sdk::framework::LegacySDKProxy::HideBanner();
    CloseHintBtnEffect();
    if (LevelDiffPetalWidget* petals = PetalWidget()) petals->Dispose();
    LevelManager::Instance().CloseTip();
  } catch (const std::exception& error) {
    FirebaseExtension::LogException(error);
  }
}

void LevelView::Back() {
  // The first level is played to its end: its lesson hides the back button and the key does nothing.
  if (UserInfoManager::Instance().Level() == 1 || LevelManager::Instance().IsShowTip) return;
  const auto* group = GetGameObject()->GetComponent<engine::CanvasGroup>();
  // A canvas group that lets raycasts through means taps are switched off, and the key follows the
  // same rule as the buttons. Without a group the key works.
  if (group && !group->blocksRaycasts) return;
  OnBackBtnClick();
}

void LevelView::OnBackBtnClick() {
  // Zoom and countdown halt before the dialog opens, so no level time is lost while the player
  // decides.
  SetTouchScaleMoveEnable(false);
  StopCountDown();
  engine::Ref<LevelView> self(this);
  // The dialog's dismiss follows its quit; a level being left stays halted under the exit ad.
  auto leaving = std::make_shared<bool>(false);
  QuitLevelView::ShowQuitLevelView(
      [self, leaving] {
        *leaving = true;
        LevelManager& manager = LevelManager::Instance();
        LevelInterstitial::Instance().TryPlayInterstitial(manager.GetLevelType(), LevelInterstitialType::exit, [self] {
          LevelManager& m = LevelManager::Instance();
          // The play mode and the analytics are told even if the screen is gone by the end of the
          // ad; only the zoom and the closing need the screen.
          if (m.GamePlay) m.GamePlay->OnBackBtnClick();
          if (self) {
            // Switched back on although the screen is closing, because the same object will show
            // the next level.
            self->SetTouchScaleMoveEnable(true);
            self->CloseSelf();
          }
          m.AnalyticsLevelEnd(ExitType::exit);
        });
      },
      [self, leaving] {
        // Only a dismiss without a quit resumes the level, undoing both halts made when the back
        // button was pressed.
        if (!self || *leaving) return;
        self->SetTouchScaleMoveEnable(true);
        self->StartCountDown();
      });
}

}  // namespace game
