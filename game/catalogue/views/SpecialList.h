#pragma once
// The special list's data source: a recycling list of rows of two pictures, opened at the level
// to play, with one bubble for locked items that a scroll of 300 or more hides.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ComponentSchema;
class GameObject;
class ListView;
class ListViewItem;
class RectTransform;
}  // namespace engine

namespace game {

class SpecialItemBubbleBase;
class SpecialLevelItem;

class SpecialList : public engine::Behaviour<SpecialList> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  static constexpr const char* kRowTemplate = "SpecialLevelRow";
  static constexpr float kBubbleHideDistance = 300;

  engine::Ref<engine::ListView> _levelScroller;
  engine::Ref<engine::GameObject> _levelCellViewPfb;
  engine::Ref<SpecialItemBubbleBase> specialItemBubbleBase;
  engine::Ref<engine::RectTransform> _listViewRect;
  float ViewCellHeight = 320;
  int specialLevelCount = 0;
  float lastScrollPosition = -1;

  void InitSpecialList();
  void ShowSpecialList();
  void SlideToDefaultPosition();
  // Whether the list shows the level to play (within a row of its place): the slide back has
  // nowhere to go, so its button stays away.
  bool IsAtDefaultPosition() const;
  void ShowSpecialItemTip(SpecialLevelItem* item);
  void HideSpecialTip(float position);
  void Close();

  int RowCount() const { return (specialLevelCount + 1) / 2; }
  // The normalised position the list opens at for level `t` (outside 0..1: the nearer end).
  static float DefaultNormalizedPosition(int count, float visibleRows, int t);
  // Seconds of the slide back over a scroll distance.
  static float SlideDuration(float distance);
  static int DefaultRow(int t);

 private:
  engine::ListViewItem* RowView(engine::ListView& list, int rowIndex);
  void HideBubble();

  bool _inited = false;
};

}  // namespace game
