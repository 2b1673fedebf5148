#pragma once
// The process-wide state of the one level being played. Every road into a level ends in
// LoadLevel with a loaded picture; from then on it alone counts found differences, misses,
// hints and lives, and it runs the success, skip and failure chains that hand over to the play
// mode. Main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Singleton.h"
#include "game/catalogue/LevelAsset.h"
#include "game/integration/ExitType.h"
#include "game/play/ILevelGamePlay.h"

namespace game {

class HardLevelPictureAssets;
class DailyTask;
class LevelView;
class PictureDiff;

// Counters that live as long as the process, reset only where stated.
struct LevelStatisticsData {
  static inline int LoadLevel = 0;           // levels won or skipped since the home screen reset it
  static inline int ContinueSuccessNum = 0;  // consecutive wins
  static inline int ContinueFailNum = 0;     // consecutive failures or abandons
  static inline int LevelHintCount = 0;      // hints in this level
  static inline int LevelMore60Count = 0;
  static inline int ClickMissCount = 0;      // misses in this level

  static void AddSuccessNum();
  static void AddFailNum();
  static void NewLevelReset();
  static void Reset();
};

struct LevelCommonData {
  // One picture on the board, in board units.
  static constexpr engine::Vector2 DesignSize{1500, 1000};
};

class LevelManager : public engine::Singleton<LevelManager> {
 public:
  LevelManager();

  // Starts a main, special, event, collection or review level; `callback` runs once the play
  // screen is shown. Stages start only through their own form.
  void LoadLevel(std::shared_ptr<LevelAsset> levelAsset, std::function<void()> callback, bool isReplay);
  // Starts a hard or super-hard stage at its first picture.
  void LoadLevel(std::shared_ptr<game::HardLevelPictureAssets> pictures, LevelType levelType,
                 std::function<void()> callback, bool isReplay);
  // Makes picture `index` of the stage the one being played.
  void SetHardLevelDiffNum(int index);
  int GetHardLevelTotalDiffNum(int index) const;
  const std::shared_ptr<LevelAsset>& CurLevelAsset() const { return LevelAsset; }

  // Derived values.
  std::optional<LevelData> GetLevelData() const;
  LevelType GetLevelType() const;
  std::string LevelID() const;
  std::string LevelName() const;
  std::string LevelCategory() const;
  int Level() const;
  int LevelCostTime() const { return static_cast<int>(GameCurrentTime); }
  int ActuallyGameTime() const { return LevelCostTime(); }
  bool IsTutorialLevel() const;
  bool IsFindAllDiff() const { return _GameFindDiffNum >= _DiffNum; }
  int DiffNum() const { return _DiffNum; }
  int FindDiffNum() const { return _GameFindDiffNum; }
  int HasZoomInLevel() const { return IsLevelOperateScale ? 1 : 0; }

  // The picture data the board is built from (difference ids from 1, positions by index from 0,
  // in the picture's design pixels, y down).
  engine::Vector2 GetDesignSize() const;
  engine::Vector2 GetDiffPos(int index) const;
  // The patch's position when the level has no frame positions.
  engine::Vector2 GetDiffFramePos(int index) const;
  std::shared_ptr<engine::Sprite> GetDiffSprite(int id) const;
  std::shared_ptr<engine::Sprite> GetDiffFrameSprite(int id) const;
  std::shared_ptr<engine::Sprite> GetPictureBase() const;
  // The same for picture `hardIndex` of the running stage.
  engine::Vector2 GetHardDesignSize(int hardIndex) const;
  engine::Vector2 GetHardDiffPos(int hardIndex, int index) const;
  engine::Vector2 GetHardDiffFramePos(int hardIndex, int index) const;
  std::shared_ptr<engine::Sprite> GetHardDiffSprite(int hardIndex, int id) const;
  std::shared_ptr<engine::Sprite> GetHardDiffFrameSprite(int hardIndex, int id) const;
  std::shared_ptr<engine::Sprite> GetHardPictureBase(int hardIndex) const;
  // The picture board `hardIndex` shows: the stage's picture on a stage, the level's otherwise.
  std::shared_ptr<game::LevelAsset> PictureAsset(int hardIndex) const;

  // Play.
  bool GetIsCanClick(const PictureDiff& diff) const;
  bool GetIsCanClickSuccess(const PictureDiff& diff) const { return !GetIsCanClick(diff); }
  void ClickPictureDiff(PictureDiff& diff);
  void ClickMiss(engine::Vector2 screenPos, engine::Vector2 worldPos, engine::Rect pictureRect);
  void ShowTip();
  void CloseTip();
  void MinusLevelLife();
  void ResetLevelLife();
  int GetLevelLife() const { return _levelLife; }
  void AddLevelTime(int seconds);
  void SetLevelTime(int seconds);
  void MinusCountdownTime(int seconds);
  void OperateLevelScale();

  // Ending.
  void GameSuccess();
  void Success() { GameSuccess(); }
  void SkipSuccess();
  void GameFail();
  void AnalyticsLevelEnd(ExitType exitType);
  void IncAchievementOnGameSuccess();
  void IncAchievementOnUseTip();
  // Developer option: the player's level goes up by one and its picture is played.
  void CheatRefreshShowNextLevel();

  engine::Ref<LevelView> View;
  std::shared_ptr<game::LevelAsset> LevelAsset;
  // The pictures of a hard or super-hard stage; empty for other levels.
  std::shared_ptr<game::HardLevelPictureAssets> HardLevelPictureAssets;
  // The play mode of the level being played; empty before the first level.
  std::shared_ptr<ILevelGamePlay> GamePlay;
  bool IsLevelOperateScale = false;
  float GameCurrentTime = 0;
  float HardLevelPictureDuration = 0;
  bool HardTime = false;
  int ReviveCount = 0;
  // The daily task this level completed; shown by the end screens, cleared when a level loads.
  std::shared_ptr<DailyTask> ThisLevelCompletedTask;
  bool IsShowTip = false;
  int TipDiffID = 0;

 private:
  static std::shared_ptr<ILevelGamePlay> CreateGamePlay(LevelType type);
  LevelView* OpenView() const;
  // What both starts share once the play mode and the picture are set.
  void InitLevel(std::function<void()> callback, bool isReplay);

  int _DiffNum = 0;
  int _GameFindDiffNum = 0;
  int _levelLife = 0;
};

}  // namespace game
