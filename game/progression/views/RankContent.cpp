/*
 * Drives one leaderboard, world or country: a list of recycled rows plus a pinned row for the
 * player. InitRankContent has to run first; it attaches the template and listeners and leaves the
 * list hidden under the mask. UpdateDatas then works out the player's rank, fills the list and
 * lifts the mask. From there the list's callbacks decide when the pinned row returns and when the
 * jump buttons appear, while Update counts down the timers that hide those buttons and end the
 * input lock. Rows are read straight from RankManager's vectors, with no copy kept here.
 */
#include "game/progression/views/RankContent.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/VibrationController.h"
#include "game/foundation/ViewWidgets.h"
#include "game/progression/FireStoreUserData.h"
#include "game/progression/RankManager.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/RankListItemView.h"
#include "game/progression/views/RankView.h"

namespace game {

namespace {
// Hides through alpha, so the object itself stays active. Raycasts go off as well, otherwise an
// invisible group would still swallow taps.
void ShowGroup(engine::CanvasGroup* group, bool on) {
  if (!group) return;
  group->alpha = on ? 1.0f : 0.0f;
  group->interactable = on;
  group->blocksRaycasts = on;
}
void ShowButton(engine::Button* button, bool on) {
  if (button) button->GetGameObject()->SetActive(on);
}
}  // namespace

void RankContent::Describe(engine::ComponentSchema& schema) {
  schema.Field("_cgContent", &RankContent::_cgContent)
      .Field("_cgListContent", &RankContent::_cgListContent)
      .Field("_objMask", &RankContent::_objMask)
      .Field("_objEmpty", &RankContent::_objEmpty)
      .Field("_txtEmpty", &RankContent::_txtEmpty)
      .Field("_selfRankHolder", &RankContent::_selfRankHolder)
      .Field("_scroller", &RankContent::_scroller)
      .Field("_topBtn", &RankContent::_topBtn)
      .Field("_bottomBtn", &RankContent::_bottomBtn)
      .Field("_whenHideSelfItem", &RankContent::_whenHideSelfItem)
      .Field("_whenShowSelfItem", &RankContent::_whenShowSelfItem);
}
SPOTDIFF_COMPONENT(RankContent, "RankContent");

// Returns a reference to the manager's own vector, so a re-sort in GetSelfRankNumber is seen by
// everyone who reads that board.
std::vector<std::shared_ptr<UserData>>& RankContent::Datas() const {
  RankManager& ranks = RankManager::Instance();
  return _isWorldRank ? ranks.WorldDatas() : ranks.CountryDatas();
}

void RankContent::InitRankContent(RankView* view, engine::GameObject* rowTemplate, bool isWorldRank) {
  _rankView = engine::Ref<RankView>(view);
  _isWorldRank = isWorldRank;
  engine::Ref<RankContent> self(this);
  if (engine::ListView* list = _scroller.Get()) {
    if (rowTemplate) list->AddItemTemplate(RankView::kRowTemplate, rowTemplate);
    // Every row has one height, so no row is ever measured.
    list->SetItemSizeProvider([](int) { return kRowHeight; });
    list->onItemVisibilityChanged.AddListener([self](engine::ListViewItem* item, bool visible) {
      if (self) self->OnItemVisibilityChanged(item, visible);
    });
    list->onItemWillRecycle.AddListener([self](engine::ListViewItem* item) {
      if (self) self->OnItemWillRecycle(item);
    });
    list->onScrolled.AddListener([self](float position) {
      if (self) self->ScrollMoveDel(position);
    });
  }
  // The pinned row is created once; the _selfRank test keeps a repeated init from adding a second
  // copy.
  if (engine::GameObject* holder = _selfRankHolder.Get(); holder && rowTemplate && !_selfRank) {
    engine::GameObject* pinned = engine::Instantiate(rowTemplate, holder);
    pinned->SetActive(true);
    engine::RectTransform* rect = engine::RectTransform::Of(pinned);
    // Anchors at opposite corners with zero size and offset stretch the row over the whole holder.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    rect->anchoredPosition = {0, 0};
    _selfRank = engine::Ref<RankListItemView>(pinned->GetComponent<RankListItemView>());
  }
  _selfItemIsShowing = true;
  // -1 means the player's row has not been seen in the list; for SelfRankNumber it means not on
  // the board.
  _curSelfItemIndex = -1;
  SelfRankNumber = -1;
  if (engine::Button* top = _topBtn.Get()) {
    // The old listener is dropped first, so a second init still gives one jump per tap.
    top->onClick.RemoveListener(_topListener);
    _topListener = top->onClick.AddListener([self] {
      if (!self) return;
      Haptic();
      self->JumpToDataIndex(0);
    });
  }
  if (engine::Button* bottom = _bottomBtn.Get()) {
    bottom->onClick.RemoveListener(_bottomListener);
    _bottomListener = bottom->onClick.AddListener([self] {
      if (!self) return;
      Haptic();
      // An empty board yields -1 here, which JumpToDataIndex ignores.
      self->JumpToDataIndex(static_cast<int>(self->Datas().size()) - 1);
    });
  }
  ShowButton(_topBtn.Get(), false);
  ShowButton(_bottomBtn.Get(), false);
  ShowGroup(_cgListContent.Get(), false);
  if (engine::GameObject* mask = _objMask.Get()) mask->SetActive(true);
  if (engine::GameObject* empty = _objEmpty.Get()) empty->SetActive(false);
}

RankListItemView* RankContent::SelfRank() const { return _selfRank.Get(); }

void RankContent::UpdateActive(bool on) { ShowGroup(_cgContent.Get(), on); }

bool RankContent::IsActive() const { return _cgContent && _cgContent->alpha > 0; }

// A missing mask counts as lifted, but a missing list group counts as not shown.
bool RankContent::IsDataShown() const {
  return _cgListContent && _cgListContent->alpha > 0 && !(_objMask && _objMask->ActiveSelf());
}

// Despite its name this gives a zero-based index, or -1 when the player is not listed. It may
// reorder the board: if the listed level differs from the player's current one, the manager
// updates the vector and the search runs again, since the old index may no longer hold.
int RankContent::GetSelfRankNumber() {
  auto& datas = Datas();
  if (datas.empty()) return -1;
  const UserData& player = UserInfoManager::Instance().Data();
  // Relies on the highest level coming first. If the last entry has level 40, a player at 39 gets
  // -1 without a search.
  if (player.Level() < datas.back()->Level()) return -1;
  auto indexOfPlayer = [&]() -> int {
    for (std::size_t i = 0; i < datas.size(); ++i)
      if (datas[i]->UDID() == player.UDID()) return static_cast<int>(i);
    return -1;
  };
  const int index = indexOfPlayer();
  if (index == -1) return -1;
  if (datas[static_cast<std::size_t>(index)]->Level() == player.Level()) return index;
  RankManager::InsertUserDataAndSort(datas);
  return indexOfPlayer();
}

// Gives the one-based rank to display. A known rank wins; an empty board that has not been
// answered gives kUnknownRank; a full board without the player gives -1; otherwise the place is
// estimated from the levels.
int RankContent::ShownSelfRank() {
  if (SelfRankNumber != -1) return SelfRankNumber;
  const auto& datas = Datas();
  if (datas.empty() && !RankManager::Instance().HasAnswered(_isWorldRank)) return RankListItemView::kUnknownRank;
  if (static_cast<int>(datas.size()) >= RankManager::kBoardSize) return -1;
  // Behind everyone as far as the player, as an upload of the player's record would place it.
  const int level = UserInfoManager::Instance().Data().Level();
  int ahead = 0;
  // Adds one for each entry at or above the player's level. With levels 50, 40, 40, 30 and a
  // player at 40, three are ahead and the rank is 4.
  for (const auto& entry : datas) ahead += entry->Level() >= level;
  return ahead + 1;
}

// Has to run after the list group is shown and the mask lifted, because IsDataShown reads both.
// The pinned row is filled again since, on an empty board, its rank depends on whether the manager
// has answered.
void RankContent::RefreshEmptyState() {
  const bool empty = Datas().empty() && IsDataShown();
  if (engine::GameObject* notice = _objEmpty.Get()) notice->SetActive(empty);
  if (!empty) return;
  ViewWidgets::SetText(_txtEmpty.Get(), ILTranslate::Translate(RankManager::Instance().HasAnswered(_isWorldRank)
                                                                    ? kEmptyTerm
                                                                    : kNotLoadedTerm));
  if (RankListItemView* pinned = _selfRank.Get()) {
    const UserData own = FireStoreUserData::FromUserData(UserInfoManager::Instance().Data()).ToUserData();
    pinned->InitItemView(_rankView.Get(), ShownSelfRank(), own, this, false, true);
  }
}

void RankContent::UpdateDatas() {
  // Comes before anything reads the rows, as this call may re-sort them.
  const int index = GetSelfRankNumber();
  // Index 0 becomes rank 1; -1 is kept apart, or it would turn into rank 0.
  SelfRankNumber = index == -1 ? -1 : index + 1;
  if (RankListItemView* pinned = _selfRank.Get()) {
    const UserData own = FireStoreUserData::FromUserData(UserInfoManager::Instance().Data()).ToUserData();
    pinned->InitItemView(_rankView.Get(), ShownSelfRank(), own, this, false, true);
  }
  // The rows decide again whether the pinned row is needed.
  HideOrShowSelfItem(true);
  // An index noted for the previous rows may point at someone else now.
  _curSelfItemIndex = -1;
  engine::ListView* list = _scroller.Get();
  if (!list) return;
  engine::Ref<RankContent> self(this);
  list->InitListView(static_cast<int>(Datas().size()), [self](engine::ListView& l, int i) -> engine::ListViewItem* {
    return self ? self->OnGetItemByIndex(l, i) : nullptr;
  });
  ShowGroup(_cgListContent.Get(), true);
  if (engine::GameObject* mask = _objMask.Get()) mask->SetActive(false);
  list->ReloadData();
  RefreshEmptyState();
}

// Refreshes just the rows on screen; the rank and the item count are not worked out again.
void RankContent::RefreshActiveCellViews() {
  if (engine::ListView* list = _scroller.Get()) list->RefreshAllShownItems();
}

engine::ListViewItem* RankContent::OnGetItemByIndex(engine::ListView& list, int index) {
  auto& datas = Datas();
  if (index < 0 || static_cast<std::size_t>(index) >= datas.size()) return nullptr;
  engine::ListViewItem* item = list.NewListViewItem(RankView::kRowTemplate);
  if (!item) return nullptr;
  if (auto* row = item->GetGameObject()->GetComponent<RankListItemView>()) {
    // Ranks are one-based, so index 0 shows 1. In a list of 20, index 19 is the one flagged as
    // last.
    row->InitItemView(_rankView.Get(), index + 1, *datas[static_cast<std::size_t>(index)], this,
                      static_cast<std::size_t>(index + 1) == datas.size(), false);
  }
  return item;
}

// Gives the list the inset used without a pinned row, yet leaves the flag true, so a later
// HideOrShowSelfItem(false) still does its work and hides the row.
void RankContent::SelfIsLastItem() {
  if (engine::ListView* list = _scroller.Get())
    engine::RectTransform::Of(list->GetGameObject())->SetOffsetMin(_whenHideSelfItem);
  _selfItemIsShowing = true;
}

// Showing is applied on every call, while hiding acts only if the flag is set, so repeated hides
// cost nothing. The list's lower-left offset changes along with the row to make or reclaim its
// space.
void RankContent::HideOrShowSelfItem(bool show) {
  engine::ListView* list = _scroller.Get();
  if (show) {
    if (RankListItemView* pinned = _selfRank.Get()) pinned->SetShown(true);
    if (list) engine::RectTransform::Of(list->GetGameObject())->SetOffsetMin(_whenShowSelfItem);
    _selfItemIsShowing = true;
  } else if (_selfItemIsShowing) {
    if (RankListItemView* pinned = _selfRank.Get()) pinned->SetShown(false);
    if (list) engine::RectTransform::Of(list->GetGameObject())->SetOffsetMin(_whenHideSelfItem);
    _selfItemIsShowing = false;
  }
}

// Notes where the player's row sits, both when it appears and when it leaves; OnItemWillRecycle
// compares against this index.
void RankContent::OnItemVisibilityChanged(engine::ListViewItem* item, bool /*visible*/) {
  if (!item) return;
  auto* row = item->GetGameObject()->GetComponent<RankListItemView>();
  if (row && row->IsSelfItem) _curSelfItemIndex = item->ItemIndex();
}

void RankContent::OnItemWillRecycle(engine::ListViewItem* item) {
  if (!item) return;
  if (isCanVibration) Haptic();
  // The row object will be reused for another entry, and a leftover flag would make
  // OnItemVisibilityChanged note the wrong index.
  if (auto* row = item->GetGameObject()->GetComponent<RankListItemView>()) row->IsSelfItem = false;
  engine::ListView* list = _scroller.Get();
  // Detects the player's row leaving through the bottom. With that row at 10, recycling row 11
  // while the first visible row is 5 means the list moved up, so the pinned row returns. When
  // scrolling down, the first visible row is already past 10 and nothing happens.
  if (list && _curSelfItemIndex >= 0 && item->ItemIndex() == _curSelfItemIndex + 1 &&
      list->FirstVisibleItemIndex() < _curSelfItemIndex) {
    HideOrShowSelfItem(true);
  }
}

void RankContent::ScrollMoveDel(float position) {
  // A negative value means no position is stored yet, so the first call just records one.
  if (lastScrollPosition < 0) {
    lastScrollPosition = position;
    return;
  }
  // The stored position stays put on small moves, so slow scrolling adds up: three steps of 4 pass
  // the threshold at 12.
  if (std::fabs(position - lastScrollPosition) < 10) return;
  lastScrollPosition = position;
  engine::ListView* list = _scroller.Get();
  const float vertical = list ? 1 - list->NormalizedScrollPosition() : 1;  // 1 at the top
  // At 0.98 only the bottom button shows, at 0.5 both, at 0.02 only the top one.
  if (vertical >= 0.97f) {
    ShowButton(_topBtn.Get(), false);
    ShowButton(_bottomBtn.Get(), true);
  } else {
    ShowButton(_topBtn.Get(), true);
    ShowButton(_bottomBtn.Get(), vertical > 0.03f);
  }
  // Each accepted move restarts the countdown, so the buttons stay while scrolling goes on.
  _buttonsHideTimer = kButtonsHideDelay;
}

void RankContent::JumpToDataIndex(int index) {
  engine::ListView* list = _scroller.Get();
  if (!list || index < 0) return;
  // Rows recycled during the jump would each trigger a vibration, so it is muted, and the view's
  // clicks are blocked. Update undoes both after kJumpInputLock, by time and not by the jump's
  // arrival.
  isCanVibration = false;
  if (RankView* view = _rankView.Get()) view->SetViewClickActive(false);
  _inputLockTimer = kJumpInputLock;
  engine::ListView::JumpOptions options;
  options.duration = kJumpDuration;
  options.ease = engine::ScrollEase::InOutSine;
  list->JumpToItem(index, options);
}

void RankContent::Update() {
  const float dt = engine::Engine::Current().Time().deltaTime;
  // A negative timer is idle, so each expiry acts once: 0.01 left minus a 0.016 frame gives
  // -0.006, the buttons hide, and the next frame skips the block.
  if (_buttonsHideTimer >= 0) {
    _buttonsHideTimer -= dt;
    if (_buttonsHideTimer < 0) {
      ShowButton(_topBtn.Get(), false);
      ShowButton(_bottomBtn.Get(), false);
    }
  }
  if (_inputLockTimer >= 0) {
    _inputLockTimer -= dt;
    if (_inputLockTimer < 0) {
      isCanVibration = true;
      if (RankView* view = _rankView.Get()) view->SetViewClickActive(true);
    }
  }
}

void RankContent::Haptic() { VibrationController::Instance().Vibration_Selection(); }

}  // namespace game
