#pragma once
// One picture of the special list: its thumbnail, its number and a mark for its state
// (locked, being unlocked with the fragment count, playable, finished, chest waiting).
// A tap opens it, or shows the list's bubble over a locked one.
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/catalogue/SpecialLevelConfig.h"
#include "game/catalogue/SpecialLocalData.h"
#include "game/catalogue/views/PictureListItem.h"

namespace engine {
class ComponentSchema;
class Image;
}  // namespace engine

namespace game {

class SpecialList;
class UIEffect;

// What an item shows for a progress state.
ELevelItemState ItemStateOf(ESpecialLevelState state);

class SpecialLevelItem : public engine::Behaviour<SpecialLevelItem, PictureListItem> {
 public:
  SpecialLevelItem() : Behaviour(PictureListItemOptions{.redrawOnFailedThumbnail = true}) {}

  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::Image> lockImage;
  engine::Ref<engine::CanvasGroup> lockImageCanvasGroup;
  engine::Ref<engine::CanvasGroup> unlockingImageCanvasGroup;
  engine::Ref<engine::Text> debrisSchedule;
  engine::Ref<engine::Image> adImage;
  engine::Ref<UIEffect> uiEffect;

  void InitItem(int levelIndex, const SpecialPicConfig& levelConfig, const SpecialLevelConfig* specialLevelConfig,
                SpecialList* specialList);
  void SetItemState() override;
  void RefreshItemView() override;
  void OpenLevel() override;

 protected:
  Thumbnail PictureThumbnail() override;
  void ClearOwnMarks() override;

 private:
  void LoadAndPlay();

  const SpecialLevelConfig* _specialLevelConfig = nullptr;
  SpecialPicConfig _levelConfig;
  engine::Ref<SpecialList> _specialList;
};

}  // namespace game
