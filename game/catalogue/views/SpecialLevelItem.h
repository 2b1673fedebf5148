#pragma once
// One picture of the special list: its thumbnail, its number and a mark for its state
// (locked, being unlocked with the fragment count, playable, finished, chest waiting).
// A tap opens it, or shows the list's bubble over a locked one.
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/catalogue/SpecialLevelConfig.h"
#include "game/catalogue/SpecialLocalData.h"

namespace engine {
class Button;
class CanvasGroup;
class ComponentSchema;
class Image;
class RawImage;
class Text;
class Texture;
}  // namespace engine

namespace game {

class SpecialList;
class UIEffect;

enum class ELevelItemState {
  None = 0,
  Lock = 1,
  Download = 2,
  Load = 3,
  WatchADShow = 4,
  NoFinishShow = 5,
  FinishShow = 6,
  FinishButNotGetChest = 7,
  Unlocking = 8,
};

// What an item shows for a progress state.
ELevelItemState ItemStateOf(ESpecialLevelState state);

class SpecialLevelItem : public engine::Behaviour<SpecialLevelItem> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::Button> itemBtn;
  engine::Ref<engine::RawImage> thumbnail;
  engine::Ref<engine::CanvasGroup> rotateSelfCanvasGroup;
  engine::Ref<engine::Image> lockImage;
  engine::Ref<engine::CanvasGroup> lockImageCanvasGroup;
  engine::Ref<engine::CanvasGroup> unlockingImageCanvasGroup;
  engine::Ref<engine::Text> debrisSchedule;
  engine::Ref<engine::Image> adImage;
  engine::Ref<engine::CanvasGroup> playImageCanvasGroup;
  engine::Ref<engine::CanvasGroup> itemCanvasGroup;
  engine::Ref<engine::GameObject> checkBg;
  engine::Ref<engine::GameObject> rewardBg;
  engine::Ref<engine::GameObject> indexBg;
  engine::Ref<engine::Text> indexText;
  engine::Ref<UIEffect> uiEffect;

  void InitItem(int levelIndex, const SpecialPicConfig& levelConfig, const SpecialLevelConfig* specialLevelConfig,
                SpecialList* specialList);
  void Hide();
  void SetThumbnail();
  void SetItemState();
  void RefreshItemView();
  void OpenLevel();

  int LevelIndex() const { return _levelIndex; }
  ELevelItemState CurItemState() const { return curItemState; }
  bool IsShown() const;

  ELevelItemState curItemState = ELevelItemState::None;

 private:
  void LoadAndPlay();
  void OnThumbnail(const std::shared_ptr<engine::Texture>& texture);

  const SpecialLevelConfig* _specialLevelConfig = nullptr;
  int _levelIndex = -1;
  SpecialPicConfig _levelConfig;
  engine::Ref<SpecialList> _specialList;
  int _clickListener = 0;
  int _generation = 0;  // a thumbnail that lands after the item was refilled is dropped
};

}  // namespace game
