#pragma once
// The picture grid of one collection: a recycling list of rows of two pictures, opened at the
// picture to play next. An odd last picture has a row of its own.
#include <memory>
#include <string>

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

struct AtlasItemPlayerData;
struct AtlasLevelConfig;

class AtlasLevelList : public engine::Behaviour<AtlasLevelList> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  static constexpr const char* kRowTemplate = "AtlasLevelRow";

  engine::Ref<engine::ListView> _levelScroller;
  engine::Ref<engine::GameObject> _levelCellViewPfb;
  engine::Ref<engine::RectTransform> _listViewRect;
  float ViewCellHeight = 320;
  int atlasLevelCount = 0;
  std::string AtlasID;
  std::shared_ptr<game::AtlasLevelConfig> AtlasLevelConfig;

  void ShowAtlasList(std::shared_ptr<game::AtlasLevelConfig> atlasLevelConfig);
  // Scrolls to the row before the picture to play next, 1.2, 1.8 or 2.4 s by distance.
  void SlideToDefaultPosition();
  // Whether the grid shows the picture to play next (within a row of its place).
  bool IsAtDefaultPosition() const;

  int RowCount() const { return (atlasLevelCount + 1) / 2; }
  // The normalised position the grid opens at for picture `level` (outside 0..1: the nearer end).
  static float DefaultNormalizedPosition(int rows, float visibleRows, int level);

 private:
  engine::ListViewItem* RowView(engine::ListView& list, int rowIndex);
  AtlasItemPlayerData* Progress() const;

  bool isInit = false;
};

}  // namespace game
