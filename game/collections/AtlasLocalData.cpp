/*
 * Holds the collections' progress in memory and mirrors it to one JSON file. Init reads that file
 * once, or makes new records from the listed collections; later calls change the records in place
 * and save through DelaySaveData, or through SaveData when the change should not wait. Purchases
 * in the player record are merged into isUnlocked when a record is read or made. CompleteLevel
 * leaves a pointer to its level record for SetCurLevelFinish, so the win has to be recorded before
 * the reward.
 */
#include "game/collections/AtlasLocalData.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/RecordJsonText.h"
#include "engine/storage/SerialFileWrites.h"
#include "game/catalogue/GameConfig.h"
#include "game/collections/AltasRemoteConfig.h"
#include "game/collections/AtlasConfig.h"
#include "game/collections/AtlasConfigMgr.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"
#include "game/progression/UserInfoManager.h"

namespace game {

namespace {

constexpr const char* kTag = "AtlasLocalData";

// Lock is included so that the search for an openable picture stops at the first locked one
// instead of running past it.
bool IsOpenable(ESpecialLevelState state) {
  return state == ESpecialLevelState::PlayedButNotFinish || state == ESpecialLevelState::Play ||
         state == ESpecialLevelState::Lock;
}

// The player record's bought collections, which a lost progress file does not take away.
bool IsBoughtInPlayerRecord(std::string_view id) {
  UserData& data = UserInfoManager::Instance().Data();
  if (!data.HasPurchasedAtlasList()) return false;
  const std::vector<std::string>& bought = data.PurchasedAtlas();
  return std::find(bought.begin(), bought.end(), id) != bought.end();
}

}  // namespace

// --- Records -------------------------------------------------------------------------

AtlasItemPlayerData AtlasItemPlayerData::FromConfig(const AtlasItemConfig& config) {
  AtlasItemPlayerData record;
  record.id = config.id;
  // Without the clamp a negative levelCount would turn into a huge size_t and reserve would throw;
  // as it is, such a collection gets a record with no pictures.
  record.atlasLevelPlayerDatas.reserve(static_cast<std::size_t>(std::max(0, config.levelCount)));
  for (int i = 0; i < config.levelCount; ++i) record.atlasLevelPlayerDatas.push_back({i, ESpecialLevelState::Play});
  return record;
}

// Matches the stored index field, not the position in the vector, whereas
// GetCanPlayOrFirstLockLevel answers a position.
AtlasLevelPlayerData* AtlasItemPlayerData::GetPlayerLevelData(int index) {
  for (auto& level : atlasLevelPlayerDatas)
    if (level.index == index) return &level;
  return nullptr;
}

const AtlasLevelPlayerData* AtlasItemPlayerData::GetPlayerLevelData(int index) const {
  return const_cast<AtlasItemPlayerData*>(this)->GetPlayerLevelData(index);
}

// States Finish, FinishButNotGetChest, Play give 2. Three pictures all won also give 2, the last
// one, and a record without pictures gives -1, which callers must not use as a position.
int AtlasItemPlayerData::GetCanPlayOrFirstLockLevel() const {
  for (std::size_t i = 0; i < atlasLevelPlayerDatas.size(); ++i)
    if (IsOpenable(atlasLevelPlayerDatas[i].atlasLevelState)) return static_cast<int>(i);
  return Count() - 1;
}

std::string AllAtlasItemPlayerData::ToJson() const { return engine::RecordToJsonText(*this, 4); }

// Throws instead of returning a half-filled record; ReadData catches it and makes the records
// again.
AllAtlasItemPlayerData AllAtlasItemPlayerData::FromJson(std::string_view text) {
  AllAtlasItemPlayerData data;
  std::string error;
  if (!engine::RecordFromJsonText(text, data, &error)) throw std::runtime_error(error);
  return data;
}

// --- The store -----------------------------------------------------------------------

AtlasLocalData::AtlasLocalData() : _localPath(AtlasConfigMgr::AtlasConfigLocalPath() / kFileName) {}

AtlasLocalData::~AtlasLocalData() = default;

void AtlasLocalData::Init() {
  if (_isRead) return;
  // Set before the read, so that an Init reached again while reading returns at once.
  _isRead = true;
  ReadData();
  static_cast<void>(GameConfig::GetConfig<AltasRemoteConfig>());
  SPOTDIFF_LOG(kTag, "collection progress read");
}

void AtlasLocalData::ReadData() {
  if (!engine::FileSystem::Exists(_localPath)) {
    InitAtlasLocalData();
    return;
  }
  try {
    auto text = engine::FileSystem::ReadText(_localPath, kMaxFileBytes);
    if (!text) throw std::runtime_error(text.error);
    // Assigned only after the whole text has parsed. It replaces the deque, so pointers into
    // earlier records do not survive a read.
    AllItemPlayerData = AllAtlasItemPlayerData::FromJson(*text);
    // This merge only unlocks: a collection absent from the player record keeps the flag its own
    // record was stored with.
    for (AtlasItemPlayerData& record : AllItemPlayerData.atlasItemPlayerDatas)
      if (IsBoughtInPlayerRecord(record.id)) record.isUnlocked = true;
    return;
  } catch (const std::exception& e) {
    GameLog::LogError(std::string("AllAtlasItemPlayerData Read Persistent File Exception ___ ") + e.what());
    FirebaseExtension::LogMessage(std::string("AllAtlasItemPlayerData Read Persistent File Exception") + e.what());
    FirebaseExtension::LogException(e);
  }
  // The next save replaces the file: keep what it held, then make the records again.
  std::string error;
  if (!engine::FileSystem::KeepAside(_localPath, false, 3, &error))
    GameLog::LogError(kTag, "the unreadable progress file was not kept: " + error);
  // Emptied first, because InitAtlasLocalData appends without looking for ids already present.
  AllItemPlayerData = {};
  InitAtlasLocalData();
}

void AtlasLocalData::InitAtlasLocalData() {
  // With no list loaded no record is made here; RefreshAtlasData or GetAtlasItemPlayerData adds
  // them later.
  if (std::shared_ptr<AtlasConfig> list = AtlasConfigMgr::Instance().GetAtlasConfig()) {
    for (const AtlasItemConfig& item : list->datas) Append(item);
  }
  DelaySaveData();
}

AtlasItemPlayerData* AtlasLocalData::Find(std::string_view id) {
  for (auto& record : AllItemPlayerData.atlasItemPlayerDatas)
    if (record.id == id) return &record;
  return nullptr;
}

const AtlasItemPlayerData* AtlasLocalData::Find(std::string_view id) const {
  return const_cast<AtlasLocalData*>(this)->Find(id);
}

// Does not check for an existing id, so callers search first or start from an empty store. The
// reference stays valid when more records are added, since appending to a deque does not move its
// elements.
AtlasItemPlayerData& AtlasLocalData::Append(const AtlasItemConfig& config) {
  AtlasItemPlayerData record = AtlasItemPlayerData::FromConfig(config);
  record.isUnlocked = IsBoughtInPlayerRecord(record.id);
  return AllItemPlayerData.atlasItemPlayerDatas.emplace_back(std::move(record));
}

AtlasItemPlayerData* AtlasLocalData::GetAtlasItemPlayerData(std::string_view id, const AtlasItemConfig* atlasItemConfig) {
  if (AtlasItemPlayerData* record = Find(id)) return record;
  if (!atlasItemConfig) return nullptr;
  AtlasItemPlayerData& record = Append(*atlasItemConfig);
  DelaySaveData();
  return &record;
}

void AtlasLocalData::RefreshAtlasData(const AtlasConfig& atlasConfig) {
  // The count decides whether ids are compared at all: 3 records against 4 listed collections
  // leads to a search for each listed id. Records of collections no longer listed are kept.
  if (AllItemPlayerData.atlasItemPlayerDatas.size() < atlasConfig.datas.size()) {
    for (const AtlasItemConfig& item : atlasConfig.datas)
      if (!Find(item.id)) Append(item);
  }
  DelaySaveData();
}

void AtlasLocalData::UnlockAtlasItem(const std::string& id) {
  // Comes first because Append consults the player record, and because the purchase is then kept
  // even when the collection is not listed.
  UserInfoManager::Instance().AddPurchasedAtlas(id);
  const AtlasItemConfig* config = nullptr;
  std::shared_ptr<AtlasConfig> list = AtlasConfigMgr::Instance().GetAtlasConfig();
  if (list) config = list->GetAtlasItemConfig(list->GetAtlasItemIndex(id));
  if (AtlasItemPlayerData* record = GetAtlasItemPlayerData(id, config)) {
    record->isUnlocked = true;
  } else {
    GameLog::LogError(kTag, "bought collection " + id + " is not listed: only the player record keeps it");
  }
  AtlasConfigMgr::Instance().SortAtlasItemConfig();
  // Saved directly: within the 3 s delay an exit could lose the flag from this file.
  SaveData();
}

void AtlasLocalData::SetIsEnter(const std::string& id) {
  AtlasItemPlayerData* record = Find(id);
  // An unknown id or a second entry changes nothing, so no save is scheduled.
  if (!record || record->isEnter) return;
  record->isEnter = true;
  DelaySaveData();
}

bool AtlasLocalData::GetLevelIsPlayed(std::string_view atlasID, int levelIndex) const {
  const AtlasItemPlayerData* record = Find(atlasID);
  const AtlasLevelPlayerData* level = record ? record->GetPlayerLevelData(levelIndex) : nullptr;
  return level && level->IsPlayed();
}

// Stricter than GetLevelIsPlayed: a picture in FinishButNotGetChest is played there but not
// rewarded here.
bool AtlasLocalData::GetLevelIsGetReward(std::string_view atlasID, int levelIndex) const {
  const AtlasItemPlayerData* record = Find(atlasID);
  const AtlasLevelPlayerData* level = record ? record->GetPlayerLevelData(levelIndex) : nullptr;
  return level && level->atlasLevelState == ESpecialLevelState::Finish;
}

void AtlasLocalData::CompleteLevel(std::string_view atlasID, int levelIndex) {
  if (AtlasItemPlayerData* record = Find(atlasID)) {
    if (AtlasLevelPlayerData* level = record->GetPlayerLevelData(levelIndex)) {
      // Set on a replay too, so the reward step acts on the picture just finished. It points into
      // the record's vector, which must therefore not be resized once the record is made.
      curAtlasLevelPlayerData = level;
      // Keeps a replay from putting a Finish picture back to FinishButNotGetChest, which would
      // offer its reward again, and from counting it twice in playedLevelCount.
      if (!level->IsPlayed()) {
        level->atlasLevelState = ESpecialLevelState::FinishButNotGetChest;
        ++record->playedLevelCount;
      }
    }
  }
  DelaySaveData();
}

void AtlasLocalData::SetCurLevelFinish() {
  if (!curAtlasLevelPlayerData) return;
  curAtlasLevelPlayerData->atlasLevelState = ESpecialLevelState::Finish;
  DelaySaveData();
}

void AtlasLocalData::SetServerUserPurchasedAtlas(const std::vector<std::string>& allAtlasID) {
  // Ids without a record are passed over, and a collection missing from the cloud list is not
  // locked again.
  for (const std::string& id : allAtlasID)
    if (AtlasItemPlayerData* record = Find(id)) record->isUnlocked = true;
  AtlasConfigMgr::Instance().SortAtlasItemConfig();
  SaveData();
}

namespace {
void ReportNotSaved(const std::string& error) {
  FirebaseExtension::LogMessage("AtlasLocalDataSave Exception " + error);
  FirebaseExtension::LogException(std::runtime_error(error));
}
}  // namespace

void AtlasLocalData::DelaySaveData() {
  // One pending save covers later changes, because the JSON is made when the timer fires: changes
  // at 0 s and 2 s both go out at 3 s. The timer is not restarted, so steady changes cannot
  // postpone the write.
  if (_isSaving) return;
  engine::Engine* engine = engine::Engine::TryCurrent();
  // The delay needs the engine's timers; with no engine running the data is written at once.
  if (!engine) {
    SaveData();
    return;
  }
  _isSaving = true;
  // The delayed save flushes to disk on a worker: several milliseconds a frame should not pay.
  _timers.After(kSaveDelaySeconds, [this] {
    // The text is made here, before the hand-over, so the background write works on a finished
    // string and not on records that may be changing.
    engine::SerialFileWrites::WriteInBackground(_localPath, AllItemPlayerData.ToJson(), ReportNotSaved);
    _isSaving = false;
  });
}

// Leaves a pending delayed save in place; that one still fires and writes the state of its own
// moment.
void AtlasLocalData::SaveData() {
  std::string error;
  if (!engine::SerialFileWrites::Write(_localPath, AllItemPlayerData.ToJson(), &error)) ReportNotSaved(error);
}

}  // namespace game
