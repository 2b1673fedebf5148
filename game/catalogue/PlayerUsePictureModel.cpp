/*
 * Keeps two records that are stored together as JSON: use counts grouped by difference count, and
 * the picture ids shown by recently won levels. RecordUsePic changes the counts in memory only,
 * while RecordPlayedLevel saves the whole model, so pending counts reach storage with the next won
 * level or an explicit Save. Integer map keys become text in JSON and are checked strictly when
 * read back.
 */
#include "game/catalogue/PlayerUsePictureModel.h"

#include <cctype>

#include "game/catalogue/CatalogueJson.h"
#include "game/foundation/LocalStorageKit.h"

namespace game {

namespace {

template <class V>
engine::Json IntKeyed(const std::map<int, V>& map) {
  engine::Json j = engine::Json::object();
  for (const auto& [key, value] : map) engine::JsonAppendUnique(j, std::to_string(key), engine::Json(value));
  return j;
}

// stoi stops at the first character that does not belong to the number, so the whole key must have
// been used: "12a" gives 12 with used 2 against a length of 3 and is refused. A key without a
// number, or one too large for int, throws; the catch sets used to 0, which leads to the same
// refusal.
int IntKey(const std::string& key, const char* path) {
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(key, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != key.size()) catalogue_json::Refuse(std::string(path) + ": key \"" + key + "\" is not a whole number");
  return value;
}

// Puts ";" between ids and none at the end, so a set of two reads "5_1_b;10_2_c".
template <class List>
std::string JoinIds(const List& pics) {
  std::string text;
  for (const auto& pic : pics) {
    if (!text.empty()) text += ";";
    text += pic.id;
  }
  return text;
}

}  // namespace

void to_json(engine::Json& j, const PlayerUsePictureModel& model) {
  j = engine::Json::object();
  j["prevPlayLevelDict"] = IntKeyed(model.prevPlayLevelDict);
  j["diffUseDict"] = IntKeyed(model.diffUseDict);
}

void from_json(const engine::Json& j, PlayerUsePictureModel& model) {
  if (!engine::json_detail::BeginRecord(j, "PlayerUsePictureModel")) return;
  std::map<std::string, std::string> played;
  engine::JsonReadMember(j, "prevPlayLevelDict", played);
  model.prevPlayLevelDict.clear();
  // Different spellings of one number meet in the same entry: "05" and "5" both give 5, and the
  // later in text order, "5", wins.
  for (auto& [key, value] : played) model.prevPlayLevelDict[IntKey(key, "prevPlayLevelDict")] = std::move(value);
  std::map<std::string, std::map<std::string, int>> uses;
  engine::JsonReadMember(j, "diffUseDict", uses);
  model.diffUseDict.clear();
  for (auto& [key, value] : uses) model.diffUseDict[IntKey(key, "diffUseDict")] = std::move(value);
}

// Without a `diff`, "15_3_a" gives 15 and "pic10b" gives 10. The casts to unsigned char matter
// because isdigit is undefined for the negative values a plain char can hold.
int PlayerUsePictureModel::DiffCountOf(const PicConfig& pic) {
  if (pic.diff != 0) return pic.diff;
  const std::string& id = pic.id;
  std::size_t start = 0;
  while (start < id.size() && !std::isdigit(static_cast<unsigned char>(id[start]))) ++start;
  int value = 0;
  for (std::size_t i = start; i < id.size() && std::isdigit(static_cast<unsigned char>(id[i])); ++i) {
    // Tested before the multiplication: the largest value let through, 100000000, grows to at most
    // 1000000009, which still fits an int.
    if (value > 100000000) break;  // a difference count is small; no overflow on a long run
    value = value * 10 + (id[i] - '0');
  }
  return value;
}

// The pointer leads into diffUseDict itself, so it must not be kept across a change that removes
// the entry.
const std::map<std::string, int>* PlayerUsePictureModel::GetDiffUseDict(int diff) const {
  auto it = diffUseDict.find(diff);
  return it == diffUseDict.end() ? nullptr : &it->second;
}

// Both lookups create what is missing, with a count of 0, so a first use records 1.
void PlayerUsePictureModel::RecordUsePic(const PicConfig& pic) { ++diffUseDict[DiffCountOf(pic)][pic.id]; }

void PlayerUsePictureModel::RecordUsePic(const HardLevelPicConfig& set) {
  for (const auto& pic : set.pics) RecordUsePic(pic);
}

void PlayerUsePictureModel::RecordUsePic(const SuperHardLevelPicConfig& set) {
  for (const auto& pic : set.pics) RecordUsePic(pic);
}

void PlayerUsePictureModel::RecordPlayedLevel(int completeLevel, const std::string& levelID) {
  prevPlayLevelDict[completeLevel] = levelID;
  // With kKeptLevels at 5, winning level 12 drops level 7 and leaves 8 to 12. Erasing a level that
  // was never recorded does nothing.
  prevPlayLevelDict.erase(completeLevel - kKeptLevels);
  Save();
}

void PlayerUsePictureModel::RecordPlayedHardLevel(int completeLevel, const HardLevelPicConfig& set) {
  RecordPlayedLevel(completeLevel, JoinIds(set.pics));
}

void PlayerUsePictureModel::RecordPlayedSuperHardLevel(int completeLevel, const SuperHardLevelPicConfig& set) {
  RecordPlayedLevel(completeLevel, JoinIds(set.pics));
}

// Goes by ascending level, not by the order of recording: "15_3_a" for level 8 and "5_1_b" for
// level 9 give "15_3_a;5_1_b;".
std::string PlayerUsePictureModel::GetPlayerPlayedLevelArrName() const {
  std::string text;
  for (const auto& [level, ids] : prevPlayLevelDict) text += ids + ";";
  return text;
}

void PlayerUsePictureModel::ClearUseDict() {
  // The difference counts stay as keys with empty maps, so GetDiffUseDict then returns an empty
  // map for them, not null.
  for (auto& [diff, counts] : diffUseDict) counts.clear();
}

PlayerUsePictureModel PlayerUsePictureModel::Load() {
  return LocalStorageKit::GetData(PrefKeys::PlayerUsePictureModel, PlayerUsePictureModel{})
      .value_or(PlayerUsePictureModel{});
}

void PlayerUsePictureModel::Save() const { LocalStorageKit::SetData(PrefKeys::PlayerUsePictureModel, *this); }

std::string PlayerUsePictureModel::ToJson() const {
  engine::Json j = *this;
  return catalogue_json::Dump(j, false);
}

}  // namespace game
