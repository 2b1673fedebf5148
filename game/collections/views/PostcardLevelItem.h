#pragma once
// One level slot of a postcard: a cover in its difficulty's colour with the difficulty badge,
// over the part of the postcard picture it hides. Winning its level uncovers that part. It binds
// a picture from the event picture cache the first time it is played (kept in the event
// progress, so a replay shows the same picture) and starts the level, behind the loading screen
// while the picture downloads. A slot whose picture the cache cannot give binds nothing.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/catalogue/AssetConfig.h"
#include "game/catalogue/LevelDifficulty.h"

namespace engine {
class Button;
class CanvasGroup;
class ComponentSchema;
class Image;
}  // namespace engine

namespace game {

class LevelAsset;
struct PostcardSkinConfig;

class PostcardLevelItem : public engine::Behaviour<PostcardLevelItem> {
 public:
  static constexpr float kPulseSeconds = 0.618f;

  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::CanvasGroup> itemCg;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Image> bgImage;
  engine::Ref<engine::Image> lockImage;  // the difficulty badge

  std::string eventName;
  int index = 0;  // the slot within its postcard
  int cardIndex = 0;
  LevelDifficulty difficulty = LevelDifficulty::None;
  int cardLevelCount = 0;
  int postcardSize = 0;  // the grid's row length
  int levelNumber = 0;   // the slot's number in the whole event, from 1
  std::string coordinate;
  std::optional<AssetConfig> levelAssetConfig;
  std::shared_ptr<LevelAsset> eventPictureAsset;
  engine::Vector3 scale{0.94f, 0.94f, 1};
  engine::Vector3 expansion{1.06f, 1.06f, 1};
  bool dow = false;  // this slot asked for its picture's download

  // The picture of the event level being played; dropped when the level is left or lost.
  static std::shared_ptr<LevelAsset> currentEventLevel;

  int Index() const { return index; }
  int CardIndex() const { return cardIndex; }
  const std::string& EventName() const { return eventName; }
  LevelDifficulty Difficulty() const { return difficulty; }
  int CardLevelCount() const { return cardLevelCount; }

  // `levelCounter` counts the slots of the whole event; this slot takes the next number.
  void Init(const std::string& eventName, int cardIndex, int index, LevelDifficulty difficulty, int cardLevelCount,
            int size, int& levelCounter);
  void SelectLevel();
  // Unless won: the pulse stops and the slot shows its difficulty again.
  void ReSetColor();
  void StartAnim();
  void StopAnim();
  // A won slot uncovers its part of the picture; an open one shows its difficulty.
  void Unlock(bool isPass);
  bool IsPass() const;
  void OpenLevel();
  // Whether OpenLevel has a picture to play: bound already, or one the event picture cache holds.
  bool CanGetPicture() const;
  bool IsPulsing() const;

  // The grid label: (index + 1) div size + 1, then (index + 1) mod size.
  static std::string Coordinate(int index, int size);

 private:
  static std::shared_ptr<PostcardSkinConfig> Skin();
  void UpdateItemColor();
  void UpdateItemBgColor();
  void SetLevelAssetAndPicAsset(const AssetConfig& picture);
  void OpenEventLevel();
  void LoadLevel();
};

}  // namespace game
