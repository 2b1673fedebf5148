#pragma once
// One picture of a collection's grid: its thumbnail, its number and the mark of its state
// (playable, finished, chest waiting). A tap plays it once its thumbnail shows; filling the slot
// also fetches the picture ahead.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/catalogue/SpecialLocalData.h"
#include "game/catalogue/views/PictureListItem.h"
#include "game/collections/AtlasConfig.h"

namespace engine {
class ComponentSchema;
}  // namespace engine

namespace game {

class AtlasLevelList;

// What a slot shows for a picture's progress state; Download for a state without a mark.
ELevelItemState AtlasSlotStateOf(ESpecialLevelState state);

class AtlasLevelItem : public engine::Behaviour<AtlasLevelItem, PictureListItem> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  void InitItem(int levelIndex, const AtlasPic& atlasPic, const AtlasLevelConfig* atlasLevelConfig,
                AtlasLevelList* atlasLevelList);
  // Queues the picture's bundle ahead (priority 20) when it is not on disk.
  void CachePictureAsset();
  void SetItemState() override;
  void RefreshItemView() override;
  void OpenLevel() override;

 protected:
  Thumbnail PictureThumbnail() override;
  std::string ShownList() const override { return AtlasID(); }

 private:
  void LoadLevelAsset();
  std::string AtlasID() const;

  AtlasPic _atlasPic;
  const AtlasLevelConfig* _atlasLevelConfig = nullptr;
  engine::Ref<AtlasLevelList> _atlasLevelList;
};

}  // namespace game
