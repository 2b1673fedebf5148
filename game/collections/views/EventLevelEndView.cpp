/*
 * Plays the end of an event level as a queue of steps. OnShow sets the starting state, queues the
 * steps and starts them; each step shown here calls Continue when it is finished, directly or from
 * a tween, a timer or the chest view. A path that misses that call stalls the queue, and
 * FinalStep, which turns the buttons on, comes last. The buttons then lead to the next unsolved
 * level or back to the event screen.
 */
#include "game/collections/views/EventLevelEndView.h"

#include <exception>

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/ComponentSchema.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/collections/views/EventView.h"
#include "game/collections/views/Postcard.h"
#include "game/collections/views/PostcardLevelItem.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/ViewMgr.h"
#include "game/foundation/ViewWidgets.h"
#include "game/play/LevelChest.h"
#include "game/play/LevelEndMixBase.h"
#include "game/play/views/ChestView.h"
#include "game/play/views/LevelView.h"
#include "game/play/widgets/TaskSettlementWidget.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/widgets/TaskButton.h"

namespace game::NewEvent {
namespace {

constexpr const char* kTag = "EventLevelEndView";

// Accepts null, so a widget missing from the layout is skipped. Only x and y are scaled; z stays
// 1.
void SetScale(engine::Component* component, float scale) {
  if (auto* rect = component ? engine::RectTransform::Of(component->GetGameObject()) : nullptr)
    rect->localScale = {scale, scale, 1};
}

// The search goes on behind the inserted value, so a value that contains the key is not replaced
// again. The key must not be empty, as an empty one matches at every position.
std::string Replace(std::string text, const std::string& key, const std::string& value) {
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
  return text;
}

std::string Fraction(int done, int total) { return std::to_string(done) + "/" + std::to_string(total); }

}  // namespace

void EventLevelEndView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("_rectTitle", &EventLevelEndView::_rectTitle)
      .Field("_objFallDownEffect", &EventLevelEndView::_objFallDownEffect)
      .Field("_transBtnsGroup", &EventLevelEndView::_transBtnsGroup)
      .Field("_txtComplete", &EventLevelEndView::_txtComplete)
      .Field("_txtChestProgress", &EventLevelEndView::_txtChestProgress)
      .Field("_slider", &EventLevelEndView::_slider)
      .Field("_btnContinue", &EventLevelEndView::_btnContinue)
      .Field("_btnReturn", &EventLevelEndView::_btnReturn)
      .Field("_btnOnlyReturn", &EventLevelEndView::_btnOnlyReturn)
      .Field("_taskButton", &EventLevelEndView::_taskButton)
      .Field("_taskEndPos", &EventLevelEndView::_taskEndPos)
      .Field("taskSettlementWidget", &EventLevelEndView::taskSettlementWidget)
      .Field("_levelEndMixBase", &EventLevelEndView::levelEndMixBase)
      .Field("_rectDifferencePicture", &EventLevelEndView::_rectDifferencePicture)
      .Field("task", &EventLevelEndView::task)
      .Internal("_passProgress", &EventLevelEndView::_passProgress);
}

// The translation decides where the numbers stand: "{0} of {1}" with 3 won and 9 in total gives "3
// of 9", and a language may swap the two.
std::string EventLevelEndView::CompleteText(int won, int total) {
  return Replace(Replace(ILTranslate::Translate(kCompleteTerm), "{0}", std::to_string(won)), "{1}",
                 std::to_string(total));
}

void EventLevelEndView::OnInitView() {
  LevelEndView::OnInitView();
  ViewWidgets::Bind(_btnContinue.Get(), this, &EventLevelEndView::OnContinueBtnClick);
  // Both return buttons do the same; OnShow decides which of them is visible.
  ViewWidgets::Bind(_btnReturn.Get(), this, &EventLevelEndView::OnReturnBtnClick);
  ViewWidgets::Bind(_btnOnlyReturn.Get(), this, &EventLevelEndView::OnReturnBtnClick);
}

// Entries can be null where the layout has no such button.
std::vector<engine::Button*> EventLevelEndView::Buttons() const {
  return {_btnContinue.Get(), _btnReturn.Get(), _btnOnlyReturn.Get()};
}

void EventLevelEndView::OnShow(const EventLevelEndViewArgs& args) {
  mavo::sdk::framework::LegacySDKProxy::HideBanner();
  // Values that are not given keep what the last showing stored, so the view can be shown again
  // without arguments.
  if (args.passProgress) _passProgress = *args.passProgress;
  if (args.picturePosition) _picturePosition = args.picturePosition;
  if (args.pictureSize) _pictureSize = args.pictureSize;
  // The picture first sits where it was on the play screen.
  BeginShowing(_picturePosition, _pictureSize, true);
  // ChestStep hides the slider after a full chest, so a later showing has to switch it on again.
  if (_slider) _slider->GetGameObject()->SetActive(true);
  // These start at scale 0 because the steps pop them in later. ButtonsStep brings the slider and
  // the button group to 1.
  SetScale(_slider.Get(), 0);
  SetScale(_rectTitle.Get(), 0);
  SetScale(_transBtnsGroup.Get(), 0);

  try {
    const EventView* screen = EventView::Instance();
    const Postcard* page = screen ? screen->CurrentPage() : nullptr;
    // Thrown so that a missing page ends in the same handler as a failing lookup: blank text, a
    // log line and a reported exception, while the rest of the screen goes on.
    if (!page) throw std::runtime_error("the event screen has no current postcard");
    ViewWidgets::SetText(_txtComplete.Get(), CompleteText(page->ThisPostcardPassLevelCount(), page->CardLevelCount()));
  } catch (const std::exception& e) {
    ViewWidgets::SetText(_txtComplete.Get(), "");  // no made-up progress (the layout's is English)
    GameLog::LogError(kTag, std::string("the postcard's progress text: ") + e.what());
    mavo::sdk::framework::LegacySDKProxy::LogException(e);
  }

  // At progress 0 the player can continue or return; at any other value only the single return
  // button is offered.
  ViewWidgets::SetShown(_btnContinue.Get(), _passProgress == 0);
  ViewWidgets::SetShown(_btnReturn.Get(), _passProgress == 0);
  ViewWidgets::SetShown(_btnOnlyReturn.Get(), _passProgress != 0);

  if (const ChestBonusItem* item = LevelChest::Current()) {
    // Copied because ChestStep runs later and needs both the level count and the item to open.
    _chest = *item;
    // The bar starts at the count before this win, and ChestStep moves it to the new one. With 2
    // of 5 done it starts at 0.4 beside the text "2/5".
    const int done = LevelChest::CountBeforeWin();
    if (engine::Slider* slider = _slider.Get())
      slider->SetValueWithoutNotify(_chest.level_count > 0 ? static_cast<float>(done) / static_cast<float>(_chest.level_count) : 0);
    ViewWidgets::SetText(_txtChestProgress.Get(), Fraction(done, _chest.level_count));
  } else {
    GameLog::LogError(kTag, "no chest item for the current chest id");
  }

  // The order here is the order on screen. The chest has to come after ButtonsStep, which makes
  // its slider visible.
  _queueEndSettlementActions.EnqueueAction(Step(&EventLevelEndView::PictureStep));
  _queueEndSettlementActions.EnqueueAction(Step(&EventLevelEndView::TitleStep));
  _queueEndSettlementActions.EnqueueAction(Step(&EventLevelEndView::ButtonsStep));
  _queueEndSettlementActions.EnqueueAction(Step(&EventLevelEndView::ChestStep));
  EnqueueTaskBadge();
  _queueEndSettlementActions.EnqueueAction(Step(&EventLevelEndView::FinalStep));
  // Starts the first step, so it comes after the whole queue has been filled.
  Continue();
  ShowTaskArea();
}

void EventLevelEndView::ButtonsStep() {
  // The slider pops together with the button group over the same time. Only the group's tween
  // continues the queue, or one step would continue it twice.
  if (engine::RectTransform* slider = _slider ? engine::RectTransform::Of(_slider->GetGameObject()) : nullptr)
    engine::Tweens::Scale(slider, 1.0f, kPopTime).SetLink(GetGameObject());
  engine::RectTransform* group = _transBtnsGroup.Get();
  // Without a group there is no tween to report the end, so the step continues by itself.
  if (!group) {
    Continue();
    return;
  }
  engine::Tweens::Scale(group, 1.0f, kPopTime).SetLink(GetGameObject()).OnComplete(Step(&EventLevelEndView::Continue));
}

void EventLevelEndView::ChestStep() {
  const int count = _chest.level_count;
  // A chest without levels has nothing to fill; leaving here also keeps the division below from
  // dividing by zero.
  if (count <= 0) {
    Continue();
    return;
  }
  // The win was counted with the slot it won; a full chest is counted used when it is claimed.
  const int n = LevelChest::Count();
  engine::Ref<EventLevelEndView> self(this);
  // Runs once the bar has reached its new value, through the slider's tween or the timer that
  // stands in for it. The text changes only now, so it does not run ahead of the bar.
  auto finished = [self, n, count] {
    EventLevelEndView* view = self.Get();
    if (!view) return;
    ViewWidgets::SetText(view->_txtChestProgress.Get(), Fraction(n, count));
    // With 5 levels, a count of 4 moves on to the next step, while a count of 5 opens the chest
    // view and keeps the queue waiting.
    if (n < count) {
      view->Continue();
      return;
    }
    // The queue goes on only after the chest view calls back and a further kAfterChestSeconds have
    // passed.
    ViewMgr::Instance()->ShowView<ChestView>(
        [self] {
          if (EventLevelEndView* v = self.Get()) v->_timers.After(kAfterChestSeconds, [v] { v->Continue(); });
        },
        ChestViewArgs{view->_chest});
    if (view->_slider) view->_slider->GetGameObject()->SetActive(false);
  };
  engine::Slider* slider = _slider.Get();
  if (!slider) {
    // Without a slider the step still takes as long as the animation would.
    _timers.After(kChestSliderTime, finished);
    return;
  }
  engine::Ref<engine::Slider> target(slider);
  // Starts from the value the slider holds now. Both functions check their Ref, as the slider may
  // disappear while the tween runs.
  engine::Tweens::To<float>([target] { return target ? target->Value() : 0.0f; },
                            [target](float value) {
                              if (engine::Slider* s = target.Get()) s->SetValueWithoutNotify(value);
                            },
                            static_cast<float>(n) / static_cast<float>(count), kChestSliderTime)
      .SetLink(GetGameObject())
      .OnComplete(finished);
}

// Last in the queue, so the buttons are turned on after the picture, title, chest and badge steps.
void EventLevelEndView::FinalStep() {
  SetButtonsInteractable(true);
  Continue();
}

void EventLevelEndView::OnContinueBtnClick() {
  EventView* screen = EventView::Instance();
  Postcard* page = screen ? screen->CurrentPage() : nullptr;
  // Looked up before the view closes, and null when there is no screen, no page or no unsolved
  // level left.
  PostcardLevelItem* next = page ? page->GetFirstNotPassLevel() : nullptr;
  // Closes first in either case, so the level or the event screen opens after this view has been
  // told to go.
  CloseSelf();
  // A slot that cannot get a picture starts nothing: the event screen, not an empty one, follows.
  if (!next || !next->CanGetPicture()) {
    ViewMgr::Instance()->ShowView<EventView>();
    return;
  }
  next->OpenLevel();
}

void EventLevelEndView::OnReturnBtnClick() {
  CloseSelf();
  // The finished level is closed too, before the event screen is shown.
  ViewMgr::Instance()->TryCloseView<LevelView>();
  ViewMgr::Instance()->ShowView<EventView>();
}

void EventLevelEndView::RefreshRedPoint() {
  if (TaskButton* tasks = _taskButton.Get()) tasks->RefreshRedPoint();
}

}  // namespace game::NewEvent
