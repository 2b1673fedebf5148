/*
 * Drives the grade list: builds recycled rows on demand, keeps the pinned copy of the player's row
 * in step with the real one, and runs the jump buttons. Showing the view refills the pinned row,
 * reloads the list from the top, then reloads it again around the player's grade. Rows report back
 * while they are built and recycled, and _selfItemIsShowing carries the result between those
 * calls. Scrolling shows the jump buttons and restarts their hide countdown, while a jump suspends
 * clicks and haptics until its lock ends.
 */
#include "game/progression/views/GloryView.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/VibrationController.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/progression/GlorySystem.h"
#include "game/progression/views/GloryItemView.h"
#include "game/progression/views/MainView.h"

namespace game {

void GloryView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("ImgBgs", &GloryView::ImgBgs)
      .Field("ImgLevelBgs", &GloryView::ImgLevelBgs)
      .Field("nameFontColor", &GloryView::nameFontColor)
      .Field("nameFontSize", &GloryView::nameFontSize)
      .Field("levelFontColor", &GloryView::levelFontColor)
      .Field("levelOutlineColor", &GloryView::levelOutlineColor)
      .Field("BtnClose", &GloryView::BtnClose)
      .Field("_scroller", &GloryView::_scroller)
      .Field("selfItem", &GloryView::selfItem)
      .Field("_topBtn", &GloryView::_topBtn)
      .Field("_bottomBtn", &GloryView::_bottomBtn)
      .Field("_btnRect", &GloryView::_btnRect)
      .Field("_contentRect", &GloryView::_contentRect);
}

// The highest grade number serves as the row count, which relies on grades running from 1 upwards
// without gaps.
int GloryView::GetNumberOfCells() const { return GlorySystem::MaxGradeConfig().grade; }

void GloryView::OnInitView() {
  // The handlers hold a Ref and test it on each call, so an event that arrives after the view has
  // gone does nothing.
  engine::Ref<GloryView> self(this);
  if (engine::Button* close = BtnClose.Get()) close->onClick.AddListener([self] {
      if (GloryView* view = self.Get()) view->CloseSelf();
    });
  if (engine::Button* top = _topBtn.Get()) top->onClick.AddListener([self] {
      if (GloryView* view = self.Get()) view->OnTopButtonClicked();
    });
  if (engine::Button* bottom = _bottomBtn.Get()) bottom->onClick.AddListener([self] {
      if (GloryView* view = self.Get()) view->OnBottomButtonClicked();
    });
  // Starts true because HideOrShowSelfItem(false) is ignored while the flag is false; the first
  // own row to be built could not hide the pinned one otherwise.
  _selfItemIsShowing = true;
  engine::ListView* list = _scroller.Get();
  if (!list) return;
  _listRect = engine::RectTransform::Of(list->GetGameObject());
  list->onItemVisibilityChanged.AddListener([self](engine::ListViewItem* item, bool visible) {
    if (GloryView* view = self.Get()) view->CellViewAddDel(item, visible);
  });
  list->onItemWillRecycle.AddListener([self](engine::ListViewItem* item) {
    if (GloryView* view = self.Get()) view->CellViewWillRecycleDel(item);
  });
  list->onScrolled.AddListener([self](float position) {
    if (GloryView* view = self.Get()) view->ScrollMoveDel(position);
  });
  list->itemSize = ViewCellHeight;
  list->InitListView(GetNumberOfCells(), [self](engine::ListView& l, int index) -> engine::ListViewItem* {
    GloryView* view = self.Get();
    return view ? view->GetCellView(l, index) : nullptr;
  }, 0);
}

void GloryView::OnShow() {
  SetJumpButtons(false, false);
  UpdateSelfData();
  const int current = GlorySystem::CurrentPlayerGradeConfig().grade;
  Analytics::GloryImp(current);
  // Has to follow UpdateSelfData, whose reload leaves the list at the top. Indexes count down from
  // the highest grade: grade 12 of 30 sits at index 30 - 12 = 18.
  RefreshDataIndex(GetNumberOfCells() - current);
  engine::Ref<GloryView> self(this);
  engine::Tweens::DelayedCall(0, [self] {
    if (GloryView* view = self.Get())
      if (engine::ListView* list = view->_scroller.Get()) list->RefreshAllShownItems();
  }).SetLink(GetGameObject());
}

void GloryView::OnClose() { ViewMgr::Instance()->ShowView<MainView>(); }

engine::ListViewItem* GloryView::GetCellView(engine::ListView& list, int dataIndex) {
  engine::ListViewItem* item = list.NewListViewItem(kRowTemplate);
  if (!item) return nullptr;
  if (GloryItemView* row = item->GetGameObject()->GetComponent<GloryItemView>()) {
    // The inverse of the index used in OnShow: with 30 grades, index 0 asks for grade 30 and index
    // 29 for grade 1.
    const GloryGradeConfig grade = GlorySystem::GetGradeConfigByGrade(GetNumberOfCells() - dataIndex, true);
    const GloryGradeConfig& player = GlorySystem::CurrentPlayerGradeConfig();
    row->InitItemView(this, grade, &player);
  }
  return item;
}

void GloryView::RefreshDataIndex(int index) {
  engine::ListView* list = _scroller.Get();
  if (!list) return;
  const float height = _contentRect ? _contentRect->Size().y : list->ViewportLength();
  const float visible = height / (list->spacing + ViewCellHeight);
  const float denominator = static_cast<float>(GetNumberOfCells()) + 1 - visible;
  const float fraction = denominator > 0 ? (static_cast<float>(index) - visible / 2 + 1.5f) / denominator : 0;
  list->ReloadData(fraction);  // builds the rows in view
}

void GloryView::HideOrShowSelfItem(bool isShow) {
  // Showing lifts the bottom edge of the list and of the button area by 229, one row height, to
  // make room for the pinned row; hiding drops both back to 0. Showing is applied on each call,
  // hiding only when the flag says the row is up.
  if (isShow) {
    if (GloryItemView* pinned = selfItem.Get()) pinned->GetGameObject()->SetActive(true);
    if (engine::RectTransform* rect = _listRect.Get()) rect->SetOffsetMin(_whenShowSelfItem);
    if (engine::RectTransform* rect = _btnRect.Get()) rect->SetOffsetMin(_whenShowSelfItem);
    _selfItemIsShowing = true;
  } else if (_selfItemIsShowing) {
    if (GloryItemView* pinned = selfItem.Get()) pinned->GetGameObject()->SetActive(false);
    if (engine::RectTransform* rect = _listRect.Get()) rect->SetOffsetMin(_whenHideSelfItem);
    if (engine::RectTransform* rect = _btnRect.Get()) rect->SetOffsetMin(_whenHideSelfItem);
    _selfItemIsShowing = false;
  }
}

void GloryView::UpdateSelfData() {
  if (GloryItemView* pinned = selfItem.Get()) {
    // Filling the pinned row as the own grade hides it; it shows again unless the real row is in view.
    const bool wasShowing = _selfItemIsShowing;
    const GloryGradeConfig& player = GlorySystem::CurrentPlayerGradeConfig();
    pinned->InitItemView(this, player, &player);
    pinned->IsSelfItem = false;
    _selfItemIsShowing = wasShowing;
  }
  // If the player's row is among those built at the top, its InitItemView clears the flag and the
  // pinned row stays hidden.
  if (engine::ListView* list = _scroller.Get()) list->ReloadData(0);
  if (_selfItemIsShowing) HideOrShowSelfItem(true);
}

void GloryView::CellViewAddDel(engine::ListViewItem* item, bool /*visible*/) {
  GloryItemView* row = item ? item->GetGameObject()->GetComponent<GloryItemView>() : nullptr;
  if (row && row->IsSelfItem) _curSelfItemIndex = item->ItemIndex();
}

void GloryView::CellViewWillRecycleDel(engine::ListViewItem* item) {
  if (isCanVibration) VibrationController::Instance().Vibration_LightImpact();
  GloryItemView* row = item ? item->GetGameObject()->GetComponent<GloryItemView>() : nullptr;
  if (!row) return;
  const bool wasOwn = row->IsSelfItem;
  // The row goes back for reuse, so the mark is read first and then cleared; it must not pass for
  // the player's row under another grade.
  row->IsSelfItem = false;
  // With the own row at index 18, a first shown index of 12 means it left at the bottom and gets
  // pinned; a first shown index of 19 means it left at the top, and nothing is pinned.
  engine::ListView* list = _scroller.Get();
  // The own row leaving below the view: pin it at the bottom.
  if (wasOwn && list && list->FirstShownItemIndex() < item->ItemIndex()) HideOrShowSelfItem(true);
}

void GloryView::SetJumpButtons(bool top, bool bottom) {
  if (engine::Button* button = _topBtn.Get()) button->GetGameObject()->SetActive(top);
  if (engine::Button* button = _bottomBtn.Get()) button->GetGameObject()->SetActive(bottom);
}

void GloryView::ScrollMoveDel(float position) {
  // A negative value means no position is known yet, so the first report only sets the starting
  // point and shows no buttons.
  if (lastScrollPosition < 0) {
    lastScrollPosition = position;
    return;
  }
  // The stored position moves only once the change reaches 10, so a slow drag still adds up while
  // a tiny drift is ignored.
  if (std::fabs(position - lastScrollPosition) < 10) return;
  lastScrollPosition = position;
  engine::ListView* list = _scroller.Get();
  if (!list) return;
  // p is 1 at the top of the list and 0 at the bottom. With 30 rows the margin is 1/30: from about
  // 0.967 up only the bottom button shows, down to about 0.033 both do, and below that only the
  // top one.
  const float p = 1 - list->NormalizedScrollPosition();
  const float m = static_cast<float>(GetNumberOfCells());
  if (p >= 1 - 1 / m) {
    SetJumpButtons(false, true);
  } else {
    SetJumpButtons(true, p > 1 / m);
  }
  // Dropping the running countdown makes the delay count from the latest scroll, not from the
  // first.
  _coroutine.Kill();
  engine::Ref<GloryView> self(this);
  _coroutine = engine::Tweens::DelayedCall(kHideButtonsAfter, [self] {
                 if (GloryView* view = self.Get()) view->SetJumpButtons(false, false);
               }).SetLink(GetGameObject());
}

// Clicks stay off so that no second jump starts during the first. The lock lasts 0.75 s against
// 0.55 s of scrolling, so haptics and clicks come back about 0.2 s after the list has settled.
void GloryView::JumpTo(int index) {
  VibrationController::Instance().Vibration_LightImpact();
  isCanVibration = false;
  SetViewClickable(false);
  if (engine::ListView* list = _scroller.Get()) {
    engine::ListView::JumpOptions options;
    options.duration = kJumpTime;
    options.ease = engine::ScrollEase::InOutSine;
    list->JumpToItem(index, options);
  }
  engine::Ref<GloryView> self(this);
  engine::Tweens::DelayedCall(kJumpLock, [self] {
    if (GloryView* view = self.Get()) {
      view->isCanVibration = true;
      view->SetViewClickable(true);
    }
  }).SetLink(GetGameObject());
}

void GloryView::OnTopButtonClicked() { JumpTo(0); }

void GloryView::OnBottomButtonClicked() { JumpTo(GetNumberOfCells() - 1); }

}  // namespace game
