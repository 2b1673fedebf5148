#pragma once
// One leaderboard tab: a recycling list of the board's rows, a pinned own row shown while
// the player's row is off screen, and two buttons that jump to either end.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ListView.h"

namespace engine {
class ComponentSchema;
class GameObject;
class Text;
}

namespace game {

class RankListItemView;
class RankView;
class UserData;

class RankContent : public engine::Behaviour<RankContent> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  static constexpr float kRowHeight = 232;
  static constexpr float kButtonsHideDelay = 3;
  static constexpr float kJumpDuration = 0.55f;
  static constexpr float kJumpInputLock = 0.75f;

  engine::Ref<engine::CanvasGroup> _cgContent;
  engine::Ref<engine::CanvasGroup> _cgListContent;
  engine::Ref<engine::GameObject> _objMask;
  engine::Ref<engine::GameObject> _objEmpty;  // shown over a board without rows, with why
  engine::Ref<engine::Text> _txtEmpty;
  engine::Ref<engine::GameObject> _selfRankHolder;  // the pinned row is a copy of the row template here
  engine::Ref<engine::ListView> _scroller;
  engine::Ref<engine::Button> _topBtn;
  engine::Ref<engine::Button> _bottomBtn;
  engine::Vector2 _whenHideSelfItem{0, 0};
  engine::Vector2 _whenShowSelfItem{0, 186};

  int SelfRankNumber = -1;
  float lastScrollPosition = -1;
  bool isCanVibration = true;

  void InitRankContent(RankView* view, engine::GameObject* rowTemplate, bool isWorldRank);
  void UpdateDatas();
  void UpdateActive(bool on);
  void RefreshActiveCellViews();
  void JumpToDataIndex(int index);
  // The player's 0-based index on the board, or -1.
  int GetSelfRankNumber();
  // The rank the pinned row shows: the place on the board; off a board of fewer than 100 rows
  // (everyone on it is listed) the place behind those with as many levels or more, so 1 on an
  // empty board; -1 off a full board ("100+"); RankListItemView::kUnknownRank while the board
  // is not known.
  int ShownSelfRank();
  // Shows or hides the empty board's notice for the board as it is now.
  void RefreshEmptyState();
  static constexpr const char* kEmptyTerm = "rank_empty";
  static constexpr const char* kNotLoadedTerm = "rank_not_loaded";

  void SelfIsLastItem();
  void HideOrShowSelfItem(bool show);
  bool SelfItemIsShowing() const { return _selfItemIsShowing; }
  bool IsDataShown() const;
  bool IsActive() const;
  RankListItemView* SelfRank() const;
  int CurSelfItemIndex() const { return _curSelfItemIndex; }

  void Update() override;

 private:
  std::vector<std::shared_ptr<UserData>>& Datas() const;
  engine::ListViewItem* OnGetItemByIndex(engine::ListView& list, int index);
  void OnItemVisibilityChanged(engine::ListViewItem* item, bool visible);
  void OnItemWillRecycle(engine::ListViewItem* item);
  void ScrollMoveDel(float position);
  static void Haptic();

  engine::Ref<RankView> _rankView;
  engine::Ref<RankListItemView> _selfRank;
  bool _isWorldRank = true;
  bool _selfItemIsShowing = true;
  int _curSelfItemIndex = -1;
  float _buttonsHideTimer = -1;  // seconds left, -1 none
  float _inputLockTimer = -1;
  int _topListener = 0, _bottomListener = 0;
};

}  // namespace game
