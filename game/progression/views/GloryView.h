#pragma once
// Every glory grade from the highest down to 1 in a recycling list, opened centred on the player's
// grade. The player's row is pinned below the list while the real one is scrolled away below;
// jump buttons reach the ends and hide 3 s after the last scroll; scrolling ticks with light
// haptics, except during a jump. Closing opens the home screen.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class ListView;
class ListViewItem;
class RectTransform;
class Sprite;
}  // namespace engine

namespace game {

class GloryItemView;

class GloryView : public engine::Behaviour<GloryView, ViewBase> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  static constexpr const char* kRowTemplate = "GloryRow";
  static constexpr float ViewCellHeight = 229;
  static constexpr float kJumpTime = 0.55f;
  static constexpr float kJumpLock = 0.75f;
  static constexpr float kHideButtonsAfter = 3.0f;

  // Row styles by index: 0 own grade, 1 below it, 2 above it.
  std::vector<std::shared_ptr<engine::Sprite>> ImgBgs;
  std::vector<std::shared_ptr<engine::Sprite>> ImgLevelBgs;
  std::vector<engine::Color> nameFontColor;
  std::vector<int> nameFontSize;
  std::vector<engine::Color> levelFontColor;
  std::vector<engine::Color> levelOutlineColor;
  engine::Ref<engine::Button> BtnClose;
  engine::Ref<engine::ListView> _scroller;
  engine::Ref<GloryItemView> selfItem;
  engine::Ref<engine::Button> _topBtn;
  engine::Ref<engine::Button> _bottomBtn;
  engine::Ref<engine::RectTransform> _btnRect;
  engine::Ref<engine::RectTransform> _contentRect;

  void HideOrShowSelfItem(bool isShow);
  void RefreshDataIndex(int index);
  void OnTopButtonClicked();
  void OnBottomButtonClicked();
  bool SelfItemIsShowing() const { return _selfItemIsShowing; }
  bool IsCanVibration() const { return isCanVibration; }
  int GetNumberOfCells() const;

 protected:
  void OnInitView() override;
  void OnShow() override;
  void OnClose() override;

 private:
  engine::ListViewItem* GetCellView(engine::ListView& list, int dataIndex);
  void UpdateSelfData();
  void CellViewAddDel(engine::ListViewItem* item, bool visible);
  void CellViewWillRecycleDel(engine::ListViewItem* item);
  void ScrollMoveDel(float position);
  void JumpTo(int index);
  void SetJumpButtons(bool top, bool bottom);

  engine::Ref<engine::RectTransform> _listRect;
  int _curSelfItemIndex = -2;
  float lastScrollPosition = -1;
  engine::Tween _coroutine;
  bool _selfItemIsShowing = false;
  engine::Vector2 _whenHideSelfItem{23, 0};
  engine::Vector2 _whenShowSelfItem{23, 229};
  bool isCanVibration = true;
};

}  // namespace game
