#pragma once
// The player's progress through the special levels: one state per level of the special list,
// the level whose fragments are being collected, and the levels won. Kept in
// "<persistent>/NativeData/SpecialLocalData.json" (indented JSON, written atomically), saved
// 3 s of game time after a change so that a burst of changes is one write, at once after the
// list changed, and at pause and quit. A member of the engine's WriteGroup: an unlock commits
// the fragments it spends with it, and the callers that grant for a level's win or chest open a
// group around the grant and this progress. A damaged file is kept aside and read for every entry
// and value that still reads. Main thread only.
//
// Fragments belong to the chest record; this progress reaches it only through
// ISpecialChestRecord, which the chest record installs (an in-memory one stands in until then).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/TimerOwner.h"
#include "engine/scene/Singleton.h"
#include "game/catalogue/SpecialPicConfig.h"

namespace game {

struct SpecialLevelConfig;

enum class ESpecialLevelState {
  None = 0,
  Lock = 1,
  PlayedButNotFinish = 2,
  Play = 3,
  Finish = 4,
  FinishButNotGetChest = 5,
  Unlocking = 6,
};

struct PlayerSpecialLevelData {
  int Index = 0;  // position in the special list
  ESpecialLevelState SpecialLevelState = ESpecialLevelState::None;

  bool IsPlayed() const {
    return SpecialLevelState == ESpecialLevelState::Finish || SpecialLevelState == ESpecialLevelState::FinishButNotGetChest;
  }
  bool IsGetChest() const { return SpecialLevelState == ESpecialLevelState::Finish; }
};

struct PlayerAllSpecialLevelData {
  std::vector<PlayerSpecialLevelData> SpecialLevelDatas;
  int PlayedLevelCount = 0;
  std::optional<SpecialPicConfig> UnlockingLevelData;  // none once every level is unlocked
  int UnlockingLevelIndex = 0;

  // The first entry with that Index, or none.
  PlayerSpecialLevelData* GetSpecialLevelData(int levelIndex);
  PlayerSpecialLevelData* GetFirstUnlockLevel();
  bool IsAllLevelUnlocked() const;
  PlayerSpecialLevelData* GetUnlockingPlayerData();
  // One more level won; also the analytics user property "special_level".
  void AddPlayedLevelCount();

  std::string ToJson() const;
  // Reads what reads of a text, naming the rest in `problems`: an entry whose state or index is
  // lost takes its place from the unlocking level (levels unlock in list order), a lost count or
  // unlocking level comes from the entries and `list`.
  static PlayerAllSpecialLevelData Read(const std::string& text, const SpecialLevelConfig* list,
                                        std::vector<std::string>* problems);
  // Throws on a text that is not such a record.
  static PlayerAllSpecialLevelData FromJson(const std::string& text);
};

// What special levels need of the chest record.
class ISpecialChestRecord {
 public:
  virtual ~ISpecialChestRecord() = default;
  virtual int LevelDebris() const = 0;
  virtual void SetLevelDebris(int fragments) = 0;  // stores the record
  // The level that fragments unlocked last, for the unlock screen (not stored by itself).
  virtual void SetCurSpecialLevel(const SpecialPicConfig& pic, int index) = 0;
  virtual std::optional<SpecialPicConfig> CurSpecialLevelData() const = 0;
  virtual int CurSpecialLevelIndex() const = 0;
};

class SpecialLocalData : public engine::Singleton<SpecialLocalData> {
 public:
  static constexpr const char* kFileName = "SpecialLocalData";
  static constexpr double kSaveDelaySeconds = 3;
  static constexpr int kMinUnlockCost = 6;

  SpecialLocalData();
  ~SpecialLocalData() override;

  // Reads the file, or starts a new progress for the special list. Also the singleton's
  // creation hook: before the catalogue holds a list there is nothing to read against.
  void Init() override;
  void ReadData();
  void SaveData();
  void DelaySaveData();
  bool IsSaving() const { return _isSaving; }
  const std::filesystem::path& LocalPath() const { return _localPath; }

  // Spends fragments on the unlocking level, and on the next ones while they last.
  bool UnlockSpecialLevel(bool isSetSpecialLevelData);
  // Brings the progress in line with a new special list; saves at once.
  void RefreshSpecialData();
  // A special level was won or skipped.
  void CompleteLevel(int index);
  // The chest of the level completed last was collected.
  void SetCurLevelFinish();

  int GetCanPlayOrFirstLockLevel() const;
  bool GetHaveNotFinishLevel() const;
  bool HaveNotClearedSpecialLevel() const { return GetHaveNotFinishLevel(); }
  bool GetSpecialIsPlayed(int index) const;
  bool GetSpecialIsGetChest(int index) const;
  // The entry at that list position, or none.
  PlayerSpecialLevelData* GetSpecialLevelData(int index);
  const std::vector<PlayerSpecialLevelData>& SpecialLevelDatas() const { return SpecialData.SpecialLevelDatas; }

  static int UnlockCost(const SpecialPicConfig& pic);

  ISpecialChestRecord& ChestRecord();
  void SetChestRecord(std::shared_ptr<ISpecialChestRecord> record);

  PlayerAllSpecialLevelData SpecialData;
  std::optional<int> curPlayerSpecialLevelData;  // position of the entry completed last

 private:
  void InitSpecialData();
  void FindUnlockingLevel();
  static const SpecialLevelConfig* List();

  std::filesystem::path _localPath;
  bool _isSaving = false;
  engine::TimerOwner _timers;  // the delayed save goes with the record
  bool _unsaved = false;  // changed since the file was last written
  int _groupMember = 0;
  std::shared_ptr<ISpecialChestRecord> _chestRecord;
};

}  // namespace game
