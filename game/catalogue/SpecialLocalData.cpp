/*
 * Holds the player's progress through the special levels: a state for each level, the level being
 * unlocked and the number played. ReadData loads it, falling back to a tolerant reader when the
 * file is damaged, and RefreshSpecialData extends it when a newer list arrives. UnlockSpecialLevel
 * spends the chest record's fragments to open levels in order. Changes set `_unsaved` and reach
 * the disk through a delayed save, a direct save or the commit of a write group. Entries made here
 * have an Index equal to their position, and lookups by position rely on that.
 */
#include "game/catalogue/SpecialLocalData.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "engine/storage/Paths.h"
#include "engine/storage/WriteGroup.h"
#include "game/catalogue/SpecialLevelConfig.h"
#include "game/catalogue/SpecialLevelManager.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/NativeDataBase.h"
#include "game/integration/Analytics.h"

namespace game {

namespace {

constexpr const char* kTag = "SpecialLocalData";

// Holds the fragments in memory until the chest record installs itself.
class MemoryChestRecord : public ISpecialChestRecord {
 public:
  int LevelDebris() const override { return _debris; }
  void SetLevelDebris(int fragments) override { _debris = fragments; }
  void SetCurSpecialLevel(const SpecialPicConfig& pic, int index) override {
    _pic = pic;
    _index = index;
  }
  std::optional<SpecialPicConfig> CurSpecialLevelData() const override { return _pic; }
  int CurSpecialLevelIndex() const override { return _index; }

 private:
  int _debris = 0;
  std::optional<SpecialPicConfig> _pic;
  int _index = 0;
};

// The cost is stored as "UnlockLevelDebris", without the underscore the level list uses.
// PicFromJson must read the same name, or the stored cost is lost.
engine::Json PicToJson(const SpecialPicConfig& pic) {
  engine::Json j = engine::Json::object();
  j["id"] = pic.id;
  j["a_g"] = pic.a_g;
  j["i_g"] = pic.i_g;
  j["diff"] = pic.diff;
  j["UnlockLevelDebris"] = pic._unlockLevelDebris;
  return j;
}

// Throws when the value is not an object. FromJson passes that on and refuses the progress, while
// Read catches it and works out the unlocking level anew.
SpecialPicConfig PicFromJson(const engine::Json& j) {
  SpecialPicConfig pic;
  if (!j.is_object()) throw std::runtime_error("UnlockingLevelData is not an object");
  engine::JsonReadMember(j, "id", pic.id);
  engine::JsonReadMember(j, "a_g", pic.a_g);
  engine::JsonReadMember(j, "i_g", pic.i_g);
  engine::JsonReadMember(j, "diff", pic.diff);
  engine::JsonReadMember(j, "UnlockLevelDebris", pic._unlockLevelDebris);
  return pic;
}

bool IsOpenable(ESpecialLevelState state) {
  return state == ESpecialLevelState::Play || state == ESpecialLevelState::PlayedButNotFinish;
}

}  // namespace

// Searches by the stored Index, whereas SpecialLocalData's method of the same name takes a
// position.
PlayerSpecialLevelData* PlayerAllSpecialLevelData::GetSpecialLevelData(int levelIndex) {
  for (auto& entry : SpecialLevelDatas)
    if (entry.Index == levelIndex) return &entry;
  return nullptr;
}

// Finds the first level still in Lock; the one marked Unlocking is passed over.
PlayerSpecialLevelData* PlayerAllSpecialLevelData::GetFirstUnlockLevel() {
  for (auto& entry : SpecialLevelDatas)
    if (entry.SpecialLevelState == ESpecialLevelState::Lock) return &entry;
  return nullptr;
}

// A level in Unlocking does not count as locked here, and an empty progress gives true.
bool PlayerAllSpecialLevelData::IsAllLevelUnlocked() const {
  return std::none_of(SpecialLevelDatas.begin(), SpecialLevelDatas.end(),
                      [](const auto& e) { return e.SpecialLevelState == ESpecialLevelState::Lock; });
}

// None once the last level has been bought, because the index then stands one past the last entry.
PlayerSpecialLevelData* PlayerAllSpecialLevelData::GetUnlockingPlayerData() { return GetSpecialLevelData(UnlockingLevelIndex); }

void PlayerAllSpecialLevelData::AddPlayedLevelCount() {
  ++PlayedLevelCount;
  Analytics::SetUserProperty(Analytics::PropertySpecialLevel, std::to_string(PlayedLevelCount));
}

// States are written as plain numbers, so renumbering the enum would change the meaning of saved
// files. A null UnlockingLevelData records that no level is being unlocked.
std::string PlayerAllSpecialLevelData::ToJson() const {
  engine::Json j = engine::Json::object();
  engine::Json entries = engine::Json::array();
  for (const auto& entry : SpecialLevelDatas) {
    entries.push_back({{"Index", entry.Index}, {"SpecialLevelState", static_cast<int>(entry.SpecialLevelState)}});
  }
  j["SpecialLevelDatas"] = std::move(entries);
  j["PlayedLevelCount"] = PlayedLevelCount;
  j["UnlockingLevelData"] = UnlockingLevelData ? PicToJson(*UnlockingLevelData) : engine::Json(nullptr);
  j["UnlockingLevelIndex"] = UnlockingLevelIndex;
  return engine::DumpJson(j, 2);
}

// The strict reader: the first problem throws, and ReadData then turns to Read. Missing or null
// levels are accepted as an empty progress.
PlayerAllSpecialLevelData PlayerAllSpecialLevelData::FromJson(const std::string& text) {
  std::string error;
  std::optional<engine::Json> j = engine::ParseJson(text, &error);
  if (!j) throw std::runtime_error(error);
  if (!j->is_object()) throw std::runtime_error("the progress is not a JSON object");
  PlayerAllSpecialLevelData data;
  if (auto it = j->find("SpecialLevelDatas"); it != j->end() && !it->is_null()) {
    if (!it->is_array()) throw std::runtime_error("SpecialLevelDatas is not an array");
    for (const auto& item : *it) {
      PlayerSpecialLevelData entry;
      int state = 0;
      engine::JsonReadMember(item, "Index", entry.Index);
      engine::JsonReadMember(item, "SpecialLevelState", state);
      // Checked before the cast, so a number outside the enum cannot become a state that no branch
      // handles. Unlocking is taken as the highest value.
      if (state < 0 || state > static_cast<int>(ESpecialLevelState::Unlocking))
        throw std::runtime_error("unknown special level state " + std::to_string(state));
      entry.SpecialLevelState = static_cast<ESpecialLevelState>(state);
      data.SpecialLevelDatas.push_back(entry);
    }
  }
  engine::JsonReadMember(*j, "PlayedLevelCount", data.PlayedLevelCount);
  if (auto it = j->find("UnlockingLevelData"); it != j->end() && !it->is_null()) data.UnlockingLevelData = PicFromJson(*it);
  engine::JsonReadMember(*j, "UnlockingLevelIndex", data.UnlockingLevelIndex);
  return data;
}

// Saves what it can from a damaged text and describes each loss in `problems`. Levels that cannot
// be read become gaps, the level being unlocked is settled next, and the gaps are then filled from
// their place relative to it. For Finish, gap, Unlocking, gap with no readable index, level 2 is
// the one being unlocked, level 1 becomes Play and level 3 becomes Lock.
PlayerAllSpecialLevelData PlayerAllSpecialLevelData::Read(const std::string& text, const SpecialLevelConfig* list,
                                                          std::vector<std::string>* problems) {
  auto lost = [problems](std::string what) {
    if (problems) problems->push_back(std::move(what));
  };
  std::string error;
  std::optional<engine::Json> j = engine::ParseJsonCompleteValues(text, &error);
  // A text that breaks off can give both an error and a usable part, so the error is noted and the
  // result is tested separately.
  if (!error.empty()) lost("the text breaks off: " + error);
  PlayerAllSpecialLevelData data;
  if (!j || !j->is_object()) {
    lost("no progress object");
    j = engine::Json::object();
  }
  auto readInt = [&](const engine::Json& from, const char* name, int low, int high) -> std::optional<int> {
    auto it = from.find(name);
    if (it == from.end() || !it->is_number_integer()) return std::nullopt;
    // Read wide and checked before narrowing: 4294967296 is refused here, where a direct
    // conversion to int could turn it into 0.
    const auto value = it->get<int64_t>();
    if (value < low || value > high) return std::nullopt;
    return static_cast<int>(value);
  };
  const int levels = list ? list->LevelCount() : 0;
  std::optional<int> unlocking = readInt(*j, "UnlockingLevelIndex", 0, INT32_MAX);
  if (auto it = j->find("UnlockingLevelData"); unlocking && it != j->end() && !it->is_null()) {
    try {
      data.UnlockingLevelData = PicFromJson(*it);
    } catch (const std::exception&) {
      // Index and picture belong together; if the picture is unreadable, the index is dropped too
      // and both are worked out again below.
      unlocking.reset();
    }
  }
  std::vector<std::optional<ESpecialLevelState>> states;
  if (auto it = j->find("SpecialLevelDatas"); it != j->end() && it->is_array()) {
    for (const auto& item : *it) {
      std::optional<int> state = item.is_object() ? readInt(item, "SpecialLevelState", 0, 6) : std::nullopt;
      std::optional<int> index = item.is_object() ? readInt(item, "Index", 0, INT32_MAX) : std::nullopt;
      // An item counts only when its Index is its position. Any other item still takes up a slot
      // as a gap, so the items after it stay aligned: with indexes 0, 7, 2 the second becomes a
      // gap for level 1 and the third is kept as level 2.
      if (state && index && *index == static_cast<int>(states.size())) {
        states.push_back(static_cast<ESpecialLevelState>(*state));
      } else {
        lost("level " + std::to_string(states.size()));
        states.emplace_back();
      }
    }
  } else {
    lost("the levels");
  }
  while (static_cast<int>(states.size()) < levels) states.emplace_back();
  // An index equal to the number of levels is valid and means that all are unlocked. With 3
  // levels, 3 is kept and 4 is dropped.
  if (unlocking && *unlocking > static_cast<int>(states.size())) unlocking.reset();
  if (!unlocking) {
    // Levels unlock in list order: the one being unlocked is the one marked so, else the first locked one.
    lost("the unlocking level");
    data.UnlockingLevelData.reset();
    for (std::size_t i = 0; i < states.size() && !unlocking; ++i)
      if (states[i] == ESpecialLevelState::Unlocking) unlocking = static_cast<int>(i);
    for (std::size_t i = 0; i < states.size() && !unlocking; ++i)
      if (states[i] == ESpecialLevelState::Lock) unlocking = static_cast<int>(i);
    // A gap is chosen only when no level is marked or locked. For Finish, gap, Lock the choice is
    // level 2, and the gap at 1 becomes Play; for Finish, gap, Finish the choice is the gap
    // itself.
    for (std::size_t i = 0; i < states.size() && !unlocking; ++i)
      if (!states[i]) unlocking = static_cast<int>(i);
    if (!unlocking) unlocking = static_cast<int>(states.size());
    // One past the end of the list there is no picture, and UnlockingLevelData stays empty.
    const SpecialPicConfig* pic = list ? list->GetSpecialPicConfig(*unlocking) : nullptr;
    if (pic) data.UnlockingLevelData = *pic;
  }
  data.UnlockingLevelIndex = *unlocking;
  // States that could be read are kept as they are. A gap at the unlocking index without a stored
  // picture stays Lock, as when all 3 levels were bought and the list now has 4;
  // RefreshSpecialData can then choose it.
  for (std::size_t i = 0; i < states.size(); ++i) {
    ESpecialLevelState state = ESpecialLevelState::Lock;
    if (states[i]) {
      state = *states[i];
    } else if (static_cast<int>(i) < data.UnlockingLevelIndex) {
      state = ESpecialLevelState::Play;  // bought already; it can be played again
    } else if (static_cast<int>(i) == data.UnlockingLevelIndex && data.UnlockingLevelData) {
      state = ESpecialLevelState::Unlocking;
    }
    data.SpecialLevelDatas.push_back({static_cast<int>(i), state});
  }
  if (std::optional<int> played = readInt(*j, "PlayedLevelCount", 0, INT32_MAX)) {
    data.PlayedLevelCount = *played;
  } else {
    lost("the played count");
    // Rebuilt with IsPlayed, the same test CompleteLevel makes before it adds to the count.
    data.PlayedLevelCount = static_cast<int>(
        std::count_if(data.SpecialLevelDatas.begin(), data.SpecialLevelDatas.end(), [](const auto& e) { return e.IsPlayed(); }));
  }
  return data;
}

SpecialLocalData::SpecialLocalData()
    : _localPath(detail::NativeDataFiles::PathFor(kFileName)), _chestRecord(std::make_shared<MemoryChestRecord>()) {
  // A purchase commits its payment and this progress together (engine::WriteGroup).
  _groupMember = engine::WriteGroup::AddMember({
      [this](std::vector<engine::WriteGroup::File>& files) {
        // With nothing unsaved the progress adds no file to the commit.
        if (!_unsaved) return;
        const std::string text = SpecialData.ToJson();
        files.push_back({_localPath, engine::Bytes(text.begin(), text.end())});
      },
      [this](bool written) {
        // After a failed commit the flag stays set, so a later save still writes the change.
        if (written) _unsaved = false;
      }});
}

// The member's callbacks hold `this`, so they must be removed before the object goes.
SpecialLocalData::~SpecialLocalData() { engine::WriteGroup::RemoveMember(_groupMember); }

// Uses CurrentConfig, so reading the progress does not start a load of the list.
const SpecialLevelConfig* SpecialLocalData::List() { return SpecialLevelManager::Instance().CurrentConfig(); }

// Raises a lower cost to kMinUnlockCost. The affordability test and the deduction both use this
// value, so what is checked is also what is paid.
int SpecialLocalData::UnlockCost(const SpecialPicConfig& pic) { return std::max(pic.UnlockLevelDebris(), kMinUnlockCost); }

ISpecialChestRecord& SpecialLocalData::ChestRecord() { return *_chestRecord; }

void SpecialLocalData::SetChestRecord(std::shared_ptr<ISpecialChestRecord> record) {
  // A null record brings back an empty in-memory one, so ChestRecord can dereference without a
  // test. Nothing is copied over from the record being replaced.
  _chestRecord = record ? std::move(record) : std::make_shared<MemoryChestRecord>();
}

void SpecialLocalData::Init() {
  // Without a list there is nothing to build or repair the progress from, so the file is left
  // unread.
  if (List()) ReadData();
}

void SpecialLocalData::ReadData() {
  // Must run before the read, so that a group commit that was cut short is settled before its
  // files are used.
  engine::WriteGroup::FinishInterrupted(engine::Paths::PersistentDataPath());
  SpecialData = {};
  std::optional<std::string> text = detail::NativeDataFiles::ReadForLoad(_localPath, kFileName);
  if (!text) {
    // No file yet; an unusable one was kept aside and logged, and the list refreshes the progress.
    if (!engine::FileSystem::Exists(_localPath)) InitSpecialData();
    return;
  }
  try {
    // An empty file is treated as damaged and takes the recovery path below instead of starting as
    // a new player's file.
    if (text->empty()) throw std::runtime_error("the file is empty");
    SpecialData = PlayerAllSpecialLevelData::FromJson(*text);
    // Gives the progress a level to unlock when the file names none but still has locked levels.
    FindUnlockingLevel();
  } catch (...) {
    // The damaged file is kept aside; every level whose progress still reads keeps it.
    detail::NativeDataFiles::RejectFile(_localPath, kFileName, std::current_exception());
    std::vector<std::string> problems;
    SpecialData = PlayerAllSpecialLevelData::Read(*text, List(), &problems);
    std::string lost;
    for (const std::string& problem : problems) lost += (lost.empty() ? "" : "; ") + problem;
    GameLog::LogError(kTag, "kept the progress of " + std::to_string(SpecialData.SpecialLevelDatas.size()) +
                                " levels from the damaged file; lost: " + lost);
    // Writes the recovered progress, so the next start reads an ordinary file again.
    DelaySaveData();
  }
}

// Starts with every level locked except the first, which is the one being unlocked. An empty or
// missing list gives a progress without levels.
void SpecialLocalData::InitSpecialData() {
  SpecialData = {};
  const SpecialLevelConfig* list = List();
  const int count = list ? list->LevelCount() : 0;
  for (int i = 0; i < count; ++i) SpecialData.SpecialLevelDatas.push_back({i, ESpecialLevelState::Lock});
  if (count > 0) {
    SpecialData.UnlockingLevelIndex = 0;
    SpecialData.UnlockingLevelData = *list->GetSpecialPicConfig(0);
    SpecialData.SpecialLevelDatas[0].SpecialLevelState = ESpecialLevelState::Unlocking;
  }
  DelaySaveData();
}

// Does nothing when a level is already being unlocked, when none is locked or when the list has no
// picture for the locked one; in those cases nothing is saved either.
void SpecialLocalData::FindUnlockingLevel() {
  if (SpecialData.UnlockingLevelData) return;
  PlayerSpecialLevelData* first = SpecialData.GetFirstUnlockLevel();
  if (!first) return;
  const SpecialLevelConfig* list = List();
  const SpecialPicConfig* pic = list ? list->GetSpecialPicConfig(first->Index) : nullptr;
  if (!pic) return;
  SpecialData.UnlockingLevelIndex = first->Index;
  SpecialData.UnlockingLevelData = *pic;
  first->SpecialLevelState = ESpecialLevelState::Unlocking;
  DelaySaveData();
}

// Opens as many levels as the fragments pay for in one call, and returns whether it opened at
// least one. With costs of 6, 6 and 8 after the minimum is applied, 13 fragments open two levels,
// leave 1 and mark the third as Unlocking.
bool SpecialLocalData::UnlockSpecialLevel(bool isSetSpecialLevelData) {
  // Tested before the write group opens, so a call that cannot buy anything does not start a
  // commit.
  if (!SpecialData.UnlockingLevelData || ChestRecord().LevelDebris() < UnlockCost(*SpecialData.UnlockingLevelData)) {
    DelaySaveData();
    return false;
  }
  // The fragments spent and the levels they bought reach the disk in one commit.
  engine::WriteGroup::Scope purchase;
  bool changed = false;
  bool result = false;
  try {
    // `first` is true only for the first round, and only if the caller asked for it, so the chest
    // record is told of the first level bought and not of the ones after it.
    for (bool first = isSetSpecialLevelData;; first = false) {
      if (!SpecialData.UnlockingLevelData) break;
      const int cost = UnlockCost(*SpecialData.UnlockingLevelData);
      ISpecialChestRecord& chest = ChestRecord();
      if (chest.LevelDebris() < cost) break;
      if (PlayerSpecialLevelData* entry = SpecialData.GetUnlockingPlayerData()) entry->SpecialLevelState = ESpecialLevelState::Play;
      // Set before the chest record is called, so if that throws, the handler still reports a
      // level that has already changed.
      changed = true;
      result = true;
      chest.SetLevelDebris(chest.LevelDebris() - cost);
      if (first) chest.SetCurSpecialLevel(*SpecialData.UnlockingLevelData, SpecialData.UnlockingLevelIndex);
      ++SpecialData.UnlockingLevelIndex;
      const SpecialLevelConfig* list = List();
      const SpecialPicConfig* next = list ? list->GetSpecialPicConfig(SpecialData.UnlockingLevelIndex) : nullptr;
      if (!next) {
        // The index stays one past the last level with no picture beside it. This is the form Read
        // accepts as all unlocked, and the one from which RefreshSpecialData continues when the
        // list grows.
        SpecialData.UnlockingLevelData.reset();
        break;
      }
      SpecialData.UnlockingLevelData = *next;
      if (PlayerSpecialLevelData* entry = SpecialData.GetUnlockingPlayerData())
        entry->SpecialLevelState = ESpecialLevelState::Unlocking;
    }
  } catch (const std::exception& e) {
    GameLog::LogError(kTag, "解锁新的特殊关卡时出错");
    FirebaseExtension::LogException(e);
    result = changed;
  }
  // The group is still open here, so marking the progress unsaved is enough for the commit to
  // include it with the fragments.
  DelaySaveData();
  return result;
}

// Fits the progress to a newly received list. Existing states are kept, and entries beyond a
// shorter list are not removed.
void SpecialLocalData::RefreshSpecialData() {
  try {
    const SpecialLevelConfig* list = List();
    const int count = list ? list->LevelCount() : 0;
    // Adds only the levels the progress lacks: 5 entries against a list of 8 gain 5, 6 and 7, all
    // locked.
    for (int i = static_cast<int>(SpecialData.SpecialLevelDatas.size()); i < count; ++i)
      SpecialData.SpecialLevelDatas.push_back({i, ESpecialLevelState::Lock});
    if (SpecialData.UnlockingLevelData) {
      const SpecialPicConfig* pic = list ? list->GetSpecialPicConfig(SpecialData.UnlockingLevelIndex) : nullptr;
      // The index holds the player's place; if the list now has another picture there, that
      // picture and its cost replace the stored ones. With the same id the stored copy stays.
      if (pic && pic->id != SpecialData.UnlockingLevelData->id) SpecialData.UnlockingLevelData = *pic;
    } else if (PlayerSpecialLevelData* first = SpecialData.GetFirstUnlockLevel()) {
      const SpecialPicConfig* pic = list ? list->GetSpecialPicConfig(first->Index) : nullptr;
      if (pic) {
        SpecialData.UnlockingLevelIndex = first->Index;
        SpecialData.UnlockingLevelData = *pic;
      }
    }
    SaveData();
  } catch (const std::exception& e) {
    GameLog::LogError(kTag, "特殊关卡配置拉取到最新，但是刷新本地数据出错");
    FirebaseExtension::LogException(e);
  }
}

void SpecialLocalData::CompleteLevel(int index) {
  if (index < 0 || index >= static_cast<int>(SpecialData.SpecialLevelDatas.size())) return;
  // Remembered for replays too, because SetCurLevelFinish later acts on this level.
  curPlayerSpecialLevelData = index;
  PlayerSpecialLevelData& entry = SpecialData.SpecialLevelDatas[static_cast<std::size_t>(index)];
  // Replaying a level neither takes its state back nor counts it twice.
  if (!entry.IsPlayed()) {
    entry.SpecialLevelState = ESpecialLevelState::FinishButNotGetChest;
    SpecialData.AddPlayedLevelCount();
  }
  DelaySaveData();
}

void SpecialLocalData::SetCurLevelFinish() {
  // Before the first CompleteLevel there is no level to finish.
  if (!curPlayerSpecialLevelData) return;
  if (PlayerSpecialLevelData* entry = GetSpecialLevelData(*curPlayerSpecialLevelData))
    entry->SpecialLevelState = ESpecialLevelState::Finish;
  DelaySaveData();
}

// Returns a position: for Finish, Play, Lock it is 1. With no match it is the last level, so two
// finished levels also give 1, and an empty progress gives -1.
int SpecialLocalData::GetCanPlayOrFirstLockLevel() const {
  const auto& entries = SpecialData.SpecialLevelDatas;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ESpecialLevelState state = entries[i].SpecialLevelState;
    if (IsOpenable(state) || state == ESpecialLevelState::Lock) return static_cast<int>(i);
  }
  return static_cast<int>(entries.size()) - 1;
}

bool SpecialLocalData::GetHaveNotFinishLevel() const {
  for (const auto& entry : SpecialData.SpecialLevelDatas) {
    if (IsOpenable(entry.SpecialLevelState)) return true;
    // Levels open in list order, so the search ends at the first locked one.
    if (entry.SpecialLevelState == ESpecialLevelState::Lock) return false;
  }
  return false;
}

// Takes a position, not a search by Index. The pointer ends when levels are added or the progress
// is read again.
PlayerSpecialLevelData* SpecialLocalData::GetSpecialLevelData(int index) {
  if (index < 0 || index >= static_cast<int>(SpecialData.SpecialLevelDatas.size())) return nullptr;
  return &SpecialData.SpecialLevelDatas[static_cast<std::size_t>(index)];
}

bool SpecialLocalData::GetSpecialIsPlayed(int index) const {
  if (index < 0 || index >= static_cast<int>(SpecialData.SpecialLevelDatas.size())) return false;
  return SpecialData.SpecialLevelDatas[static_cast<std::size_t>(index)].IsPlayed();
}

bool SpecialLocalData::GetSpecialIsGetChest(int index) const {
  if (index < 0 || index >= static_cast<int>(SpecialData.SpecialLevelDatas.size())) return false;
  return SpecialData.SpecialLevelDatas[static_cast<std::size_t>(index)].IsGetChest();
}

// Gathers changes into one write: the first call starts the timer, and calls made before it fires
// only mark the progress as unsaved. Three changes within the delay cause one write.
void SpecialLocalData::DelaySaveData() {
  _unsaved = true;
  if (_isSaving) return;
  engine::Engine* engine = engine::Engine::TryCurrent();
  if (!engine) {
    // Without a running engine no timer would fire, so the progress is saved at once.
    SaveData();
    return;
  }
  _isSaving = true;
  _timers.After(kSaveDelaySeconds, [this] {
    _isSaving = false;
    // A group commit or a direct save may have written the progress in the meantime, and then
    // there is nothing left to do.
    if (_unsaved) SaveData();
  });
}

void SpecialLocalData::SaveData() {
  // Set before the group test, because the group's callback adds the progress file only while this
  // flag is set.
  _unsaved = true;
  // Inside a group on this thread the group's commit writes the progress with the rest.
  if (engine::WriteGroup::HeldByThisThread()) return;
  try {
    detail::NativeDataFiles::Write(_localPath, SpecialData.ToJson());
    // Reached only when the write did not throw. After a failure the flag stays set and the error
    // is logged, not passed on, so play continues and a later save tries again.
    _unsaved = false;
  } catch (const std::exception& e) {
    FirebaseExtension::LogMessage(std::string("SpecialLocalDataSave Exception ") + e.what());
    FirebaseExtension::LogException(e);
  }
}

}  // namespace game
