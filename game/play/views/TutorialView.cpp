#include "game/play/views/TutorialView.h"

#include "engine/ui/layout/LayoutRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/ILTranslate.h"
#include "game/play/views/TutorialToast.h"

namespace game {

void TutorialView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("_btnPanel", &TutorialView::_btnPanel)
      .Field("_rectTarget", &TutorialView::_rectTarget)
      .Field("_tipPanel", &TutorialView::_tipPanel)
      .Field("_txtTip", &TutorialView::_txtTip)
      .Field("_rectArrow", &TutorialView::_rectArrow);
}

void TutorialView::OnInitView() {
  // The toast waits hidden until a lesson shows it.
  if (auto* toast = GetGameObject()->GetComponentInChildren<TutorialToast>(true)) toast->AnimHideToast();
  engine::Ref<TutorialView> self(this);
  if (engine::Button* panel = _btnPanel.Get()) panel->onClick.AddListener([self] {
      if (TutorialView* view = self.Get()) view->OnClickTutorialPanel();
    });
}

void TutorialView::OnShow(const TutorialViewArgs& args) {
  engine::RectTransform* target = args.target.Get();
  engine::RectTransform* frame = _rectTarget.Get();
  if (!target || !frame || !_tipPanel || !_txtTip || !_rectArrow) {
    GameLog::LogError("TutorialView OnShow datas is null");
    // Nothing is shown; the opening is undone on the next frame, outside the manager's own call.
    GetGameObject()->SetActive(false);
    _timers.After(0, [this] { CloseSelf(); });
    return;
  }
  _closingByTap = false;
  _transTarget = engine::Ref<engine::RectTransform>(target);
  _isArrowUp = args.isArrowUp;
  _txtContent = args.txtContent;

  // Lifted under the overlay so it draws above the dimming, where it was on the screen.
  engine::GameObject* targetObject = target->GetGameObject();
  _transTargetOldParent = engine::Ref<engine::GameObject>(targetObject->Parent());
  _transTargetOldIndex = targetObject->GetSiblingIndex();
  target->SetParent(GetGameObject(), true);
  targetObject->SetAsLastSibling();

  _targetButton = engine::Ref<engine::Button>(targetObject->GetComponent<engine::Button>());
  if (engine::Button* button = _targetButton.Get()) {
    SetPanelTakesTaps(false);
    engine::Ref<TutorialView> self(this);
    _targetClickListener = button->onClick.AddListener([self] {
      if (TutorialView* view = self.Get()) view->OnTargetBtnClick();
    });
  } else {
    SetPanelTakesTaps(true);
  }

  engine::RectTransform* bubble = _tipPanel.Get();
  engine::RectTransform* text = engine::RectTransform::Of(_txtTip->GetGameObject());
  _txtTip->text = _txtContent;
  _txtTip->visualOrder = ILTranslate::CurrentIsRTLLanguage();
  const float textHeight = _txtTip->PreferredHeight();
  text->sizeDelta.y = textHeight;
  bubble->sizeDelta.y = textHeight + kBubblePadding;
  frame->SetPosition(target->Position());

  // A target near the top or the bottom (the petal bar) leaves no room for the bubble on its side:
  // arrow and bubble go to the other side of it.
  PointArrow(_isArrowUp);
  if (!BubbleFitsVertically()) {
    PointArrow(!_isArrowUp);
    if (BubbleFitsVertically()) {
      _isArrowUp = !_isArrowUp;
    } else {
      PointArrow(_isArrowUp);
    }
  }
  KeepBubbleOnScreen(bubble, text);

  _arrowBob.Kill(true);
  engine::RectTransform* arrow = _rectArrow.Get();
  _arrowBob = engine::Tweens::AnchorPosY(arrow, arrow->anchoredPosition.y - kArrowBob, kArrowBobTime)
                  .SetLoops(-1, engine::LoopType::Yoyo)
                  .SetLink(GetGameObject());
}

// Up turns the frame over, so the arrow and the bubble sit below the target; the bubble and its
// text turn back with it and grow away from the target.
void TutorialView::PointArrow(bool up) {
  engine::RectTransform* bubble = _tipPanel.Get();
  engine::RectTransform* text = engine::RectTransform::Of(_txtTip->GetGameObject());
  const float turn = up ? 180.f : 0.f;
  const engine::Vector2 pivot = up ? engine::Vector2{0.5f, 1} : engine::Vector2{0.5f, 0};
  _rectTarget->localEulerZ = turn;
  bubble->localEulerZ = turn;
  text->localEulerZ = turn;
  bubble->pivot = pivot;
  text->pivot = pivot;
}

bool TutorialView::BubbleFitsVertically() const {
  const engine::Rect screen = engine::RectTransform::Of(GetGameObject())->WorldRect();
  const engine::Rect box = _tipPanel->WorldRect();
  return box.y >= screen.y && box.y + box.height <= screen.y + screen.height;
}

// A target near a side would push the centred bubble off the screen: it slides back inside the
// margins, the arrow staying on the target.
void TutorialView::KeepBubbleOnScreen(engine::RectTransform* bubble, engine::RectTransform* text) {
  bubble->anchoredPosition.x = 0;
  text->anchoredPosition.x = 0;
  const engine::Rect screen = engine::RectTransform::Of(GetGameObject())->WorldRect();
  const engine::Rect box = bubble->WorldRect();
  const float units = _rectTarget->LossyScale().x;
  const float margin = kScreenMargin * units;
  float shift = 0;
  if (box.x < screen.x + margin) shift = screen.x + margin - box.x;
  const float right = screen.x + screen.width - margin;
  if (box.x + box.width > right) shift = right - (box.x + box.width);
  if (shift == 0 || units == 0) return;
  // The turned frame runs its x the other way.
  const float local = shift / units * (_isArrowUp ? -1.f : 1.f);
  bubble->anchoredPosition.x = local;
  text->anchoredPosition.x = local;
}

void TutorialView::SetPanelTakesTaps(bool take) {
  if (!_btnPanel) return;
  if (auto* graphic = _btnPanel->GetGameObject()->GetComponent<engine::Graphic>()) graphic->raycastTarget = take;
}

void TutorialView::OnTargetBtnClick() {
  SetPanelTakesTaps(true);
  if (engine::Button* button = _targetButton.Get()) button->onClick.RemoveListener(_targetClickListener);
  _targetClickListener = 0;
  OnClickTutorialPanel();
}

void TutorialView::OnClickTutorialPanel() {
  if (!IsActived() || _closingByTap) return;
  _closingByTap = true;
  CloseSelf();
  EventMgr::Instance().Raise(EventTutorialViewClose());
}

void TutorialView::ReturnTarget() {
  engine::RectTransform* target = _transTarget.Get();
  if (!target) return;
  if (engine::Button* button = _targetButton.Get(); button && _targetClickListener)
    button->onClick.RemoveListener(_targetClickListener);
  _targetClickListener = 0;
  if (engine::GameObject* parent = _transTargetOldParent.Get()) {
    target->SetParent(parent, true);
    if (_transTargetOldIndex >= 0) target->GetGameObject()->SetSiblingIndex(_transTargetOldIndex);
  }
  _transTarget = {};
  _transTargetOldParent = {};
  _targetButton = {};
}

void TutorialView::OnClose() {
  ReturnTarget();
  _arrowBob.Kill(true);
  GetGameObject()->SetActive(true);
}

}  // namespace game
