#pragma once
// The game's events: a fresh object per raise, read by the listeners during the
// delivery and not kept. Payload fields are public and in their declared order.
//
// The payload types belong to the level, picture and player code; they are only
// named here. Object payloads are pointers to objects their owners keep alive for
// the delivery.

namespace game {

enum class LevelType : int;
enum class UserItemType : int;
class PictureDiff;
class LevelAsset;
class HardLevelPictureAssets;

class GameEvent {
 public:
  virtual ~GameEvent() = default;
};

class EventTutorialShieldClick : public GameEvent {};

// Its fields are set by the raiser after construction.
class EventTutorialHint : public GameEvent {
 public:
  int diff = 0;
  bool showMask = false;
  bool showFinger = false;
};

// Its field is set by the raiser after construction.
class EventTutorialScalePicture : public GameEvent {
 public:
  int diff = 0;
};

class EventTutorialHintButton : public GameEvent {};
class EventTutorialDifferencePetal : public GameEvent {};
class EventTutorialViewClose : public GameEvent {};
class EventFinishScaleTutorial : public GameEvent {};

class LevelScaleChangeEvent : public GameEvent {
 public:
  explicit LevelScaleChangeEvent(float scale) : scale(scale) {}
  float scale = 1;
};

class EventDiffClick : public GameEvent {
 public:
  explicit EventDiffClick(game::PictureDiff* pictureDiff) : PictureDiff(pictureDiff) {}
  game::PictureDiff* PictureDiff = nullptr;
};

class EventLevelLoadSuccess : public GameEvent {
 public:
  explicit EventLevelLoadSuccess(LevelType loadLevelType) : LoadLevelType(loadLevelType) {}
  LevelType LoadLevelType;
};

class EventMainLevelConfigUpdate : public GameEvent {};
class EventOnBannerRefresh : public GameEvent {};
class EventRestoreProgress : public GameEvent {};

class EventABAssetDownloadComplete : public GameEvent {
 public:
  explicit EventABAssetDownloadComplete(game::LevelAsset* levelAsset) : LevelAsset(levelAsset) {}
  game::LevelAsset* LevelAsset = nullptr;
};

class EventHardLevelPictureDownloaded : public GameEvent {
 public:
  EventHardLevelPictureDownloaded(HardLevelPictureAssets* pictureAssets, LevelType playType)
      : pictureAssets(pictureAssets), playType(playType) {}
  HardLevelPictureAssets* pictureAssets = nullptr;
  LevelType playType;
};

class EventChangeLanguage : public GameEvent {};
class EventLevelSuccess : public GameEvent {};
class PlayerNameChangeEvent : public GameEvent {};

class EventCoinFly : public GameEvent {
 public:
  EventCoinFly(float delay, float duration) : delay(delay), duration(duration) {}
  float delay = 0;     // seconds
  float duration = 0;  // seconds
};

class EventPlayerLevelChange : public GameEvent {};

class EventPlayedLevelCountChange : public GameEvent {
 public:
  explicit EventPlayedLevelCountChange(int playedLevel) : playedLevel(playedLevel) {}
  int playedLevel = 0;
};

class ChangeItemEvent : public GameEvent {
 public:
  ChangeItemEvent(UserItemType changeItemType, int changeNumber, int currentNumber)
      : ChangeItemType(changeItemType), ChangeNumber(changeNumber), CurrentNumber(currentNumber) {}
  UserItemType ChangeItemType;
  int ChangeNumber = 0;   // signed change
  int CurrentNumber = 0;  // new balance
};

}  // namespace game
