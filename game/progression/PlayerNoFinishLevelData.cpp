/*
 * Keeps a start count per level id in one shared instance, loaded from its preference on first
 * use. AddPlayCount and Remove change the map and then write the whole record back, so the
 * preference follows each of their changes. The fields are public: code that writes to them
 * directly has to call Save itself.
 */
#include "game/progression/PlayerNoFinishLevelData.h"

#include <memory>

#include "engine/core/ResetRegistry.h"
#include "engine/storage/Json.h"
#include "engine/storage/Preferences.h"
#include "game/foundation/GameLog.h"

namespace game {

namespace {
// A local static exists from its first use, whatever the order in which static objects are
// initialised. The pointer is null before the first load and after a reset.
std::unique_ptr<PlayerNoFinishLevelData>& Loaded() {
  static std::unique_ptr<PlayerNoFinishLevelData> instance;
  return instance;
}
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { PlayerNoFinishLevelData::Reset(); });
}  // namespace

PlayerNoFinishLevelData& PlayerNoFinishLevelData::Instance() {
  auto& instance = Loaded();
  if (!instance) instance = std::make_unique<PlayerNoFinishLevelData>(Load());
  return *instance;
}

// References taken from Instance() earlier dangle after this, so callers should fetch the instance
// anew.
void PlayerNoFinishLevelData::Reset() { Loaded().reset(); }

PlayerNoFinishLevelData PlayerNoFinishLevelData::Load() {
  PlayerNoFinishLevelData data;
  auto& prefs = engine::Preferences::Instance();
  if (!prefs.HasKey(PrefsKey)) return data;

  std::string error;
  std::optional<engine::Json> json = engine::ParseJson(prefs.GetString(PrefsKey), &error);
  if (!json || !json->is_object()) {
    SPOTDIFF_LOG_WARNING("PlayerNoFinishLevelData", "stored counts do not read, starting empty: " + error);
    return data;
  }
  // Entries are checked one by one: a count stored as text or as 1.5 is dropped while its
  // neighbours are kept.
  if (auto it = json->find("levelPlayedCountDic"); it != json->end() && it->is_object()) {
    for (const auto& [id, count] : it->items()) {
      if (count.is_number_integer()) data.levelPlayedCountDic[id] = count.get<int>();
    }
  }
  if (auto it = json->find("noFinishLevelList"); it != json->end() && it->is_array()) {
    for (const auto& id : *it) {
      if (id.is_string()) data.noFinishLevelList.push_back(id.get<std::string>());
    }
  }
  // Converts the old list. Repeated ids collapse into one entry, and an id that also has a stored
  // count ends at 1. Saving at once writes the record without the list, so the next load skips
  // this step.
  if (!data.noFinishLevelList.empty()) {
    for (const std::string& id : data.noFinishLevelList) data.levelPlayedCountDic[id] = 1;
    data.noFinishLevelList.clear();
    data.Save();
  }
  return data;
}

int PlayerNoFinishLevelData::AddPlayCount(const std::string& levelID) {
  // operator[] inserts a missing id with 0, so the first start returns 1. The reference stays
  // valid through Save, which only reads the map.
  int& count = levelPlayedCountDic[levelID];
  count += 1;
  Save();
  return count;
}

bool PlayerNoFinishLevelData::Remove(const std::string& levelID) {
  const bool had = levelPlayedCountDic.erase(levelID) != 0;
  Save();
  return had;
}

void PlayerNoFinishLevelData::Save() const {
  // Starting from an object makes an empty map write as {} and not as null. One level started
  // twice gives {"levelPlayedCountDic":{"Main-12":2}}.
  engine::Json json = engine::Json::object();
  engine::Json counts = engine::Json::object();
  for (const auto& [id, count] : levelPlayedCountDic) counts[id] = count;
  json["levelPlayedCountDic"] = std::move(counts);
  // The old list is written only while it holds ids; after the migration it never does.
  if (!noFinishLevelList.empty()) json["noFinishLevelList"] = noFinishLevelList;
  auto& prefs = engine::Preferences::Instance();
  prefs.SetString(PrefsKey, engine::DumpJson(json));
}

}  // namespace game
