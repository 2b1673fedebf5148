// The first-level tutorial's hooks on the play screen: the lesson (DifferenceTutorial) raises its
// steps as events and this screen carries them out on its board and widgets.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/loader/LayoutLoader.h"
#include "game/foundation/CircleShaderController.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/DifferenceTutorial.h"
#include "game/play/LevelManager.h"
#include "game/play/LevelTouchScale.h"
#include "game/play/PictureBase.h"
#include "game/play/PictureDiff.h"
#include "game/play/ScaleObject.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/TutorialView.h"
#include "game/play/widgets/LevelDiffPetalWidget.h"
#include "game/play/widgets/LevelRectPictureWidget.h"
#include "game/play/widgets/LevelStatusWidgets.h"
#include "game/progression/widgets/ItemLabelView.h"

namespace game {
namespace {

// How long the spotlight is up before the screen takes taps again.
constexpr float kTapsBackSeconds = 0.5f;
// Spotlights are found by this name under a picture's frame. The object made from the layout has
// to carry it too, or the next lookup would miss it and add another.
constexpr const char* kSpotlight = "TutorialSpotlight";
constexpr const char* kBackButton = "SafeArea/TopBar/CloseButton";

void SetActive(engine::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

// The spotlight of each picture frame, made on first use.
std::vector<CircleShaderController*> Spotlights(LevelRectPictureWidget* board, bool create) {
  std::vector<CircleShaderController*> spotlights;
  if (!board) return spotlights;
  // The original picture comes first and the mixed one second. ShowTutorialTip pairs this list by
  // position with its two dictionaries, so both orders have to change together.
  for (PictureBase* picture : {board->_pictureOrigin.Get(), board->_pictureMix.Get()}) {
    engine::GameObject* frame = picture ? picture->GetGameObject()->Parent() : nullptr;
    if (!frame) continue;
    engine::GameObject* object = frame->Find(kSpotlight);
    if (!object && create) object = engine::LayoutLoader::Instantiate("Effects/TutorialSpotlight", frame);
    if (CircleShaderController* spot = object ? object->GetComponent<CircleShaderController>() : nullptr)
      spotlights.push_back(spot);
  }
  return spotlights;
}

// The lesson starts once the board's items exist: its first step taps one of them.
void StartWhenBoardReady(engine::Ref<LevelView> view, DifferenceTutorial& lesson, int diffCount) {
  // The wait is a step on the lesson's own schedule that queues itself again until the mixed
  // picture's dictionary has an entry, and then calls InitTutorial. The screen is held as a Ref
  // because it may be gone by then.
  lesson.After(0, [view, diffCount](DifferenceTutorial& tutorial) {
    LevelView* self = view.Get();
    // The screen may have dropped this lesson or begun another since the step was queued.
    // Comparing addresses keeps an old lesson from starting on a newer level.
    if (!self || self->_tutorial.get() != &tutorial) return;
    LevelRectPictureWidget* board = self->Board();
    if (!board || board->MixDiffDict().empty()) {
      StartWhenBoardReady(view, tutorial, diffCount);
      return;
    }
    tutorial.InitTutorial(diffCount);
  });
}

}  // namespace

// Ends the lesson the previous level may have left, then starts a new one if this is the tutorial
// level. On another level the back and hint buttons are shown again, but just when a lesson had
// been there to hide them.
void LevelView::InitLevelTutorial() {
  LevelManager& manager = LevelManager::Instance();
  // The tutorial level's hint is free.
  if (LevelHintWidget* hint = HintWidget()) hint->SetFree(manager.IsTutorialLevel());
  // Read before reset() clears the pointer, as both clean-ups below depend on it.
  const bool wasTutorial = _tutorial != nullptr;
  _tutorial.reset();
  if (wasTutorial) {
    // The screen is kept between levels, and a lesson may have been left halfway.
    isShowingTutorial = false;
    CloseTutorialSpotlights();
    if (LevelRectPictureWidget* board = Board())
      for (engine::Image* guide : {board->_imgTouchScaleGuideOrigin.Get(), board->_imgTouchScaleGuideMix.Get()})
        if (guide) guide->GetGameObject()->SetActive(false);
  }
  if (!manager.IsTutorialLevel()) {
    if (wasTutorial) {
      SetActive(GetGameObject()->Find(kBackButton), true);
      if (LevelHintWidget* hint = HintWidget()) hint->GetGameObject()->SetActive(true);
    }
    return;
  }
  // The screen is prepared and listening before the lesson is created, so its first event already
  // finds a handler.
  SetFirstLevelTutorialShow();
  _tutorial = std::make_shared<DifferenceTutorial>();
  StartWhenBoardReady(engine::Ref<LevelView>(this), *_tutorial, manager.DiffNum());
}

// A lesson's late step does nothing once its level was left (the screen is kept between levels).
bool LevelView::TutorialRunsHere() const { return _tutorial && IsActived(); }

// Strips the screen down for the lesson and subscribes to its steps. Each of the five handlers
// begins with TutorialRunsHere, so an event that arrives after the lesson was dropped changes
// nothing.
void LevelView::SetFirstLevelTutorialShow() {
  isShowingTutorial = true;
  SetTouchScaleMoveEnable(false);
  SetActive(GetGameObject()->Find(kBackButton), false);
  if (_widgetCoinLabel) _widgetCoinLabel->GetGameObject()->SetActive(false);
  if (LevelHintWidget* hint = HintWidget()) {
    hint->GetGameObject()->SetActive(false);
    hint->SetFree(true);
  }
  EventMgr& bus = EventMgr::Instance();
  bus.AddListener(EventDelegate<EventTutorialShieldClick>(this, &LevelView::OnTutorialShieldClick));
  bus.AddListener(EventDelegate<EventTutorialHint>(this, &LevelView::ShowTutorialTip));
  bus.AddListener(EventDelegate<EventTutorialScalePicture>(this, &LevelView::OnTutorialScalePicture));
  bus.AddListener(EventDelegate<EventTutorialHintButton>(this, &LevelView::OnTutorialHintButton));
  bus.AddListener(EventDelegate<EventTutorialDifferencePetal>(this, &LevelView::OnTutorialDifferencePetal));
}

// Taps go off here and come back through ShowTutorialTip's timer, the end of the zoom step or the
// hint button step.
void LevelView::OnTutorialShieldClick(const EventTutorialShieldClick&) {
  if (!TutorialRunsHere()) return;
  SetViewClickable(false);
  CloseTutorialSpotlights();
}

// Opens a spotlight on the same difference in both pictures and records it in LevelManager as the
// current tip. The timer at the end is set even if no spotlight could be shown, so a missing item
// doesn't leave taps switched off.
void LevelView::ShowTutorialTip(const EventTutorialHint& e) {
  if (!TutorialRunsHere()) return;
  SetTouchScaleMoveEnable(false);
  LevelManager& manager = LevelManager::Instance();
  manager.IsShowTip = true;
  manager.TipDiffID = e.diff;
  if (LevelHintWidget* hint = HintWidget()) hint->GetGameObject()->SetActive(false);
  LevelRectPictureWidget* board = Board();
  if (board) {
    const std::vector<CircleShaderController*> spotlights = Spotlights(board, true);
    const std::array dicts{&board->OriginDiffDict(), &board->MixDiffDict()};
    for (std::size_t i = 0; i < spotlights.size() && i < 2; ++i) {
      auto it = dicts[i]->find(e.diff);
      PictureDiff* item = it != dicts[i]->end() ? it->second.Get() : nullptr;
      if (!item) continue;
      spotlights[i]->ShowTip(engine::RectTransform::Of(spotlights[i]->GetGameObject()), item->ImgFrame(), e.showMask,
                             e.showFinger);
    }
  }
  _timers.After(kTapsBackSeconds, [this] { SetViewClickable(true); });
}

// Asks the player to zoom: taps go off, the zoom check is armed with the lesson's difference and a
// guide shows on both pictures. When the check calls back, the guides go first, then the
// difference is centred, and then taps return.
void LevelView::OnTutorialScalePicture(const EventTutorialScalePicture& e) {
  if (!TutorialRunsHere()) return;
  SetViewClickable(false);
  LevelRectPictureWidget* board = Board();
  auto guides = [board](bool show) {
    if (!board) return;
    if (engine::Image* guide = board->_imgTouchScaleGuideOrigin.Get()) guide->GetGameObject()->SetActive(show);
    if (engine::Image* guide = board->_imgTouchScaleGuideMix.Get()) guide->GetGameObject()->SetActive(show);
  };
  if (LevelTouchScale* scale = TouchScale()) {
    engine::Ref<LevelView> self(this);
    scale->onUserOperateScale = [self, guides](int diffId, std::function<void()> done) {
      guides(false);
      // The lesson goes on through done, so finish has to run on either path: directly if the
      // screen is gone, otherwise through MoveDiffToFrameCentre, which calls it at once when there
      // is nothing it can move.
      auto finish = [self, done = std::move(done)] {
        if (LevelView* view = self.Get()) view->SetViewClickable(true);
        if (done) done();
      };
      LevelView* view = self.Get();
      if (!view) return finish();
      // The lesson's difference may be off view once zoomed: it comes to the frame's centre.
      view->MoveDiffToFrameCentre(diffId, std::move(finish));
    };
    scale->SetCheckScaleOperate(true, e.diff);
  }
  guides(true);
}

void LevelView::OnTutorialHintButton(const EventTutorialHintButton&) {
  if (!TutorialRunsHere()) return;
  LevelHintWidget* hint = HintWidget();
  if (hint) hint->GetGameObject()->SetActive(true);
  SetTouchScaleMoveEnable(false);
  // The last spotlight's find left the screen ignoring taps; this step is answered by a find too.
  SetViewClickable(true);
  engine::RectTransform* target =
      hint && hint->_btnHint ? engine::RectTransform::Of(hint->_btnHint->GetGameObject()) : nullptr;
  // An empty close action: a later opening must not inherit the petal step's.
  ViewMgr::Instance()->ShowView<TutorialView>(ViewMgr::CloseAction([] {}),
                                              TutorialViewArgs(target, false, ILTranslate::Translate("tutorial_new_1")));
}

void LevelView::OnTutorialDifferencePetal(const EventTutorialDifferencePetal&) {
  if (!TutorialRunsHere()) return;
  SetTouchScaleMoveEnable(false);
  LevelDiffPetalWidget* petals = PetalWidget();
  engine::GameObject* bar = petals ? petals->GetGameObject() : nullptr;
  // A screen without its petal bar points at the title, which names the level.
  if (!bar) bar = GetGameObject()->Find("SafeArea/TopBar/Title");
  std::string text = ILTranslate::Translate("tutorial_new_2");
  // The three characters of the mark give way to the number of differences: with 5 of them "#0#"
  // becomes "5". A translation without the mark stays as it is, since replace at npos would throw.
  if (const auto at = text.find("#0#"); at != std::string::npos)
    text.replace(at, 3, std::to_string(LevelManager::Instance().DiffNum()));
  engine::Ref<LevelView> self(this);
  // Closing this view ends the tutorial state, giving back the zooming and moving that
  // SetFirstLevelTutorialShow switched off.
  ViewMgr::Instance()->ShowView<TutorialView>(
      ViewMgr::CloseAction([self] {
        LevelView* view = self.Get();
        if (!view) return;
        view->isShowingTutorial = false;
        view->SetTouchScaleMoveEnable(true);
      }),
      TutorialViewArgs(bar ? engine::RectTransform::Of(bar) : nullptr, true, text));
}

// Moves the original picture so that the difference's button comes to the middle of the frame,
// with GetCanMovePos having the last word on the position. If the frame or the button is missing,
// callback runs at once, so a caller waiting for it isn't stuck.
void LevelView::MoveDiffToFrameCentre(int diffId, std::function<void()> callback) {
  LevelRectPictureWidget* board = Board();
  LevelTouchScale* scale = TouchScale();
  ScaleObject* origin = scale ? scale->OriginScale() : nullptr;
  auto it = board ? board->OriginDiffDict().find(diffId) : decltype(board->OriginDiffDict().end()){};
  engine::RectTransform* frame = origin && origin->Rect() ? origin->Rect()->ParentRect() : nullptr;
  if (!frame || it == board->OriginDiffDict().end() || !it->second || !it->second->_btnDiffPicture) {
    if (callback) callback();
    return;
  }
  const engine::Rect at = engine::RectTransform::Of(it->second->_btnDiffPicture->GetGameObject())->WorldRect();
  const engine::Rect view = frame->WorldRect();
  // Both rectangles are in world space, so the distance between their centres is divided by the
  // frame's scale to get the frame's own units. Take a frame at x 0, 600 wide, and a button at x
  // 400, 40 wide: the centres are 300 and 420, and at scale 2 the offset is -120 / 2 = -60.
  const engine::Vector3 units = frame->LossyScale();
  const engine::Vector2 offset{(view.x + view.width / 2 - (at.x + at.width / 2)) / units.x,
                               (view.y + view.height / 2 - (at.y + at.height / 2)) / units.y};
  origin->DoMovePos(origin->GetCanMovePos(offset), std::move(callback));
}

// Passes false for create, so cleaning up a screen without spotlights doesn't make them.
void LevelView::CloseTutorialSpotlights() {
  for (CircleShaderController* spot : Spotlights(Board(), false)) spot->CloseTip();
}

}  // namespace game
