#pragma once
// One picture of a collection's grid: its thumbnail, its number and the mark of its state
// (playable, finished, chest waiting). A tap plays it once its thumbnail shows; filling the slot
// also fetches the picture ahead.
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/catalogue/SpecialLocalData.h"
#include "game/catalogue/views/SpecialLevelItem.h"
#include "game/collections/AtlasConfig.h"

namespace engine {
class Button;
class CanvasGroup;
class ComponentSchema;
class GameObject;
class RawImage;
class Text;
class Texture;
}  // namespace engine

namespace game {

class AtlasLevelList;

// What a slot shows for a picture's progress state; Download for a state without a mark.
ELevelItemState AtlasSlotStateOf(ESpecialLevelState state);

class AtlasLevelItem : public engine::Behaviour<AtlasLevelItem> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::Button> itemBtn;
  engine::Ref<engine::RawImage> thumbnail;
  engine::Ref<engine::CanvasGroup> rotateSelfCanvasGroup;  // the spinning mark while loading
  engine::Ref<engine::CanvasGroup> playImageCanvasGroup;
  engine::Ref<engine::CanvasGroup> itemCanvasGroup;        // the whole slot
  engine::Ref<engine::GameObject> checkBg;
  engine::Ref<engine::GameObject> rewardBg;
  engine::Ref<engine::GameObject> indexBg;
  engine::Ref<engine::Text> indexText;

  void InitItem(int levelIndex, const AtlasPic& atlasPic, const AtlasLevelConfig* atlasLevelConfig,
                AtlasLevelList* atlasLevelList);
  void Hide();
  void SetThumbnail();
  // Queues the picture's bundle ahead (priority 20) when it is not on disk.
  void CachePictureAsset();
  void SetItemState();
  void RefreshItemView();
  void OpenLevel();

  int LevelIndex() const { return _levelIndex; }
  ELevelItemState CurItemState() const { return curItemState; }
  bool IsShown() const;

  ELevelItemState curItemState = ELevelItemState::None;

 private:
  void OnThumbnail(const std::shared_ptr<engine::Texture>& texture);
  void LoadLevelAsset();
  std::string AtlasID() const;

  int _levelIndex = -1;
  AtlasPic _atlasPic;
  const AtlasLevelConfig* _atlasLevelConfig = nullptr;
  engine::Ref<AtlasLevelList> _atlasLevelList;
  int _clickListener = 0;
  int _generation = 0;  // a thumbnail that lands after the slot was filled again is dropped
};

}  // namespace game
