#pragma once
// The player's progress in the picture collections: which collections were bought, whether a
// bought one was opened, and per picture whether it was started, won and its reward taken.
// Kept in "<persistent>/Atlas/AtlasLocalData.json" (indented JSON, written atomically),
// saved 3 s of game time after a change so that a burst of changes is one write, and at once
// after a purchase or a cloud restore. Main thread only.
//
//   {"atlasItemPlayerDatas": [{"id": "garden", "isUnlocked": true, "playedLevelCount": 1, "isEnter": true,
//                              "atlasLevelPlayerDatas": [{"index": 0, "atlasLevelState": 5}, ...]}, ...]}
//
// A purchase is also kept in the player record (UserData::PurchasedAtlas), which outlives this
// file: a collection the player record lists as bought is unlocked whenever its record is read or
// made, and a file that cannot be read is kept beside as a copy before the records are made again.
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/TimerOwner.h"
#include "engine/scene/Singleton.h"
#include "game/catalogue/SpecialLocalData.h"

namespace game {

struct AtlasConfig;
struct AtlasItemConfig;

struct AtlasLevelPlayerData {
  int index = 0;  // the picture's index in its collection, from 0
  ESpecialLevelState atlasLevelState = ESpecialLevelState::Play;

  template <class Fields>
  static void DescribeRecord(Fields& fields) {
    fields.Name("AtlasLevelPlayerData")
        .Field("index", &AtlasLevelPlayerData::index)
        .Field("atlasLevelState", &AtlasLevelPlayerData::atlasLevelState);
  }

  int Index() const { return index; }
  ESpecialLevelState AtlasLevelState() const { return atlasLevelState; }
  bool IsPlayed() const {
    return atlasLevelState == ESpecialLevelState::Finish || atlasLevelState == ESpecialLevelState::FinishButNotGetChest;
  }
};

struct AtlasItemPlayerData {
  std::string id;
  bool isUnlocked = false;    // bought
  int playedLevelCount = 0;   // pictures won at least once
  bool isEnter = false;       // the bought collection was opened once
  std::vector<AtlasLevelPlayerData> atlasLevelPlayerDatas;

  template <class Fields>
  static void DescribeRecord(Fields& fields) {
    fields.Name("AtlasItemPlayerData")
        .Field("id", &AtlasItemPlayerData::id)
        .Field("isUnlocked", &AtlasItemPlayerData::isUnlocked)
        .Field("playedLevelCount", &AtlasItemPlayerData::playedLevelCount)
        .Field("isEnter", &AtlasItemPlayerData::isEnter)
        .Field("atlasLevelPlayerDatas", &AtlasItemPlayerData::atlasLevelPlayerDatas);
  }

  // A new record: every picture in Play (the lock is on the whole collection).
  static AtlasItemPlayerData FromConfig(const AtlasItemConfig& config);

  // The first level record with that index, or none.
  AtlasLevelPlayerData* GetPlayerLevelData(int index);
  const AtlasLevelPlayerData* GetPlayerLevelData(int index) const;
  int Count() const { return static_cast<int>(atlasLevelPlayerDatas.size()); }
  // The position of the first picture in PlayedButNotFinish, Play or Lock; else Count() - 1.
  int GetCanPlayOrFirstLockLevel() const;
};

// The stored record. A deque, so a record found once stays where it is while others are added.
struct AllAtlasItemPlayerData {
  std::deque<AtlasItemPlayerData> atlasItemPlayerDatas;

  template <class Fields>
  static void DescribeRecord(Fields& fields) {
    fields.Name("AllAtlasItemPlayerData").Field("atlasItemPlayerDatas", &AllAtlasItemPlayerData::atlasItemPlayerDatas);
  }

  // Indented as the engine's JSON utility writes; read without a JSON tree (RecordJsonText.h), as
  // leniently as stored records are. Throws on a text that is not a JSON object.
  std::string ToJson() const;
  static AllAtlasItemPlayerData FromJson(std::string_view text);
};

class AtlasLocalData : public engine::Singleton<AtlasLocalData> {
 public:
  static constexpr double kSaveDelaySeconds = 3;
  static constexpr const char* kFileName = "AtlasLocalData.json";
  static constexpr std::size_t kMaxFileBytes = std::size_t{32} << 20;

  AtlasLocalData();
  ~AtlasLocalData() override;

  // The collections' start-up step, and the creation hook: reads the store once, and reads
  // the remote record "atlas_config" so that the first successful fetch runs the list's hot
  // update. Nothing reached from here may ask for AtlasLocalData::Instance().
  void Init() override;
  bool IsInitialized() const { return _isRead; }
  // A missing file: a record for every listed collection. An unreadable one: kept beside as a
  // copy, then the same.
  void ReadData();
  // Appends a new record for every listed collection; then a delayed save.
  void InitAtlasLocalData();

  // The record of the collection; with none and a config given, a new one is appended (delayed
  // save). None for an id without a record and no config.
  AtlasItemPlayerData* GetAtlasItemPlayerData(std::string_view id, const AtlasItemConfig* atlasItemConfig);
  // After a list update: only when the store holds fewer records than the list has collections,
  // a record for every listed collection without one. Then a delayed save.
  void RefreshAtlasData(const AtlasConfig& atlasConfig);
  // The purchase: the player record (uploaded when new), the flag, the list's order, saved now.
  void UnlockAtlasItem(const std::string& id);
  void SetIsEnter(const std::string& id);
  // Won (with or without its reward taken); false without a record.
  bool GetLevelIsPlayed(std::string_view atlasID, int levelIndex) const;
  // Won and its reward taken; false without a record.
  bool GetLevelIsGetReward(std::string_view atlasID, int levelIndex) const;
  // A picture was won or skipped: FinishButNotGetChest and one more played level, once.
  void CompleteLevel(std::string_view atlasID, int levelIndex);
  // The reward of the picture completed last in this run was taken: Finish.
  void SetCurLevelFinish();
  // The cloud copy's bought collections: unlocked where there is a record, re-sorted, saved now.
  void SetServerUserPurchasedAtlas(const std::vector<std::string>& allAtlasID);

  void SaveData();
  void DelaySaveData();
  bool IsSaving() const { return _isSaving; }
  const std::filesystem::path& LocalPath() const { return _localPath; }

  AllAtlasItemPlayerData AllItemPlayerData;
  // The level record completed last in this run (target of SetCurLevelFinish).
  AtlasLevelPlayerData* curAtlasLevelPlayerData = nullptr;

 private:
  AtlasItemPlayerData* Find(std::string_view id);
  const AtlasItemPlayerData* Find(std::string_view id) const;
  AtlasItemPlayerData& Append(const AtlasItemConfig& config);

  std::filesystem::path _localPath;
  bool _isRead = false;
  bool _isSaving = false;
  engine::TimerOwner _timers;  // the delayed save goes with the record
};

}  // namespace game
