#pragma once
// One cell of the collections list: a collection's cover, name and progress, locked until bought
// (a tap offers the purchase) and marked "new" until its first opening; or the free cell first
// in the list, the special levels with the cover of their first picture.
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/collections/AtlasConfig.h"

namespace engine {
class Button;
class CanvasGroup;
class ComponentSchema;
class GameObject;
class Image;
class RawImage;
class Text;
class Texture;
}  // namespace engine

namespace game {

class AtlasItemAsset;
class AtlasList;
struct AtlasItemPlayerData;
class UIEffect;

enum class EAtlasItemState { None = 0, Lock = 1, Unlock = 2, Download = 3 };

class AtlasItem : public engine::Behaviour<AtlasItem> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::Text> atlasItemName;
  engine::Ref<engine::Text> clearanceProgress;
  engine::Ref<engine::Button> enterBtn;
  engine::Ref<engine::GameObject> lockImage;
  engine::Ref<UIEffect> uiEffect;
  engine::Ref<engine::GameObject> newImage;
  engine::Ref<engine::CanvasGroup> clearanceProgressCg;
  engine::Ref<engine::RawImage> atlasThumbnail;

  // Cell `itemIndex` of the list (from 0, after the free cell) shows `atlasItemConfig`.
  void InitItem(int itemIndex, const AtlasItemConfig& atlasItemConfig, AtlasList* atlasList);
  void SetThumbnail();
  // Shows the look of the current state.
  void RefreshItemView();
  // After a purchase: bought or locked from the progress record, then the look.
  void RefreshItem();
  void OpenAtlasItem();
  void SetFreeItem(AtlasList* atlasList);
  void SetFreeThumbnail();

  EAtlasItemState CurItemState() const { return curItemState; }
  bool IsFreeItem() const { return isFreeItem; }
  const AtlasItemConfig& CurAtlasItemConfig() const { return curAtlasItemConfig; }
  AtlasItemPlayerData* CurAtlasItemPlayerData() const { return curAtlasItemPlayerData; }
  const std::shared_ptr<AtlasItemAsset>& ItemAsset() const { return _atlasItemAsset; }
  AtlasList* CurAtlasList() const;
  // The name as the cell shows it.
  const std::string& ShownName() const { return _shownName; }

 private:
  void SetClickAction(std::function<void()> action);
  void ResetCell();
  void ShowNewMark(bool shown);
  void OnCover(const std::shared_ptr<engine::Texture>& texture);
  void ShowCover(const std::shared_ptr<engine::Texture>& texture);

  EAtlasItemState curItemState = EAtlasItemState::None;
  AtlasItemConfig curAtlasItemConfig;
  AtlasItemPlayerData* curAtlasItemPlayerData = nullptr;
  std::shared_ptr<AtlasItemAsset> _atlasItemAsset;
  engine::Ref<AtlasList> _curAtlasList;
  bool isFreeItem = false;
  int _itemIndex = -1;
  std::string _shownName;
  int _clickListener = 0;
  int _generation = 0;  // a cover that lands after the cell was filled again is dropped
};

}  // namespace game
