/*
 * Keeps the pictures chosen for coming levels in three lists, each used from its front. Load reads
 * the stored queue and drops unsafe entries, the getters read a head, and the Complete methods
 * remove it once its level is done. None of the changes reach storage until Save is called.
 * DownloadLevels walks the same lists to fetch the pictures ahead of play.
 */
#include "game/catalogue/PlayerFollowUpLevelModel.h"

#include <algorithm>
#include <stdexcept>

#include "game/catalogue/CatalogueJson.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/HardLevelAssetMgr.h"
#include "game/catalogue/LevelAssetManager.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/LocalStorageKit.h"

namespace game {

namespace {

// One template serves hard and super-hard sets, since it needs nothing of the set type but its
// pics member.
template <class Set>
void WriteSets(engine::Json& j, const char* key, const std::vector<Set>& sets) {
  engine::Json array = engine::Json::array();
  for (const auto& set : sets) {
    engine::Json entry = engine::Json::object();
    catalogue_json::WriteList(entry, "pics", set.pics);
    array.push_back(std::move(entry));
  }
  j[key] = std::move(array);
}

template <class Set>
void ReadSets(const engine::Json& j, const char* key, std::vector<Set>& sets) {
  auto it = j.find(key);
  // A missing or null key leaves the list as it was, while an empty array goes on to clear it.
  if (it == j.end() || it->is_null()) return;
  if (!it->is_array()) catalogue_json::Refuse(std::string(key) + ": expected an array");
  sets.clear();
  for (const auto& entry : *it) {
    // A null entry still adds a set without pictures, so the entries after it keep their
    // positions.
    Set set;
    if (entry.is_object()) engine::JsonReadMember(entry, "pics", set.pics);
    else if (!entry.is_null()) catalogue_json::Refuse(std::string(key) + ": expected objects");
    sets.push_back(std::move(set));
  }
}

}  // namespace

void to_json(engine::Json& j, const PlayerFollowUpLevelModel& model) {
  j = engine::Json::object();
  catalogue_json::WriteList(j, "normal_levels", model.normal_levels);
  WriteSets(j, "hard_levels", model.hard_levels);
  WriteSets(j, "super_hard_levels", model.super_hard_levels);
}

void from_json(const engine::Json& j, PlayerFollowUpLevelModel& model) {
  if (!engine::json_detail::BeginRecord(j, "PlayerFollowUpLevelModel")) return;
  engine::JsonReadMember(j, "normal_levels", model.normal_levels);
  ReadSets(j, "hard_levels", model.hard_levels);
  ReadSets(j, "super_hard_levels", model.super_hard_levels);
}

void PlayerFollowUpLevelModel::CompleteNormalLevel() {
  // Erasing the front moves the next picture up, and GetNormalPicConfig then returns that one.
  if (!normal_levels.empty()) normal_levels.erase(normal_levels.begin());
}

void PlayerFollowUpLevelModel::CompleteHardLevel() {
  if (!hard_levels.empty()) hard_levels.erase(hard_levels.begin());
}

void PlayerFollowUpLevelModel::CompleteSuperHardLevel() {
  if (!super_hard_levels.empty()) super_hard_levels.erase(super_hard_levels.begin());
}

bool PlayerFollowUpLevelModel::CheckRemoveSameLevel(const PicConfig& picConfig) {
  // Only the id is compared, so an entry with another generation or difference count goes as well.
  // Pictures inside the hard and super-hard sets are not touched.
  return std::erase_if(normal_levels, [&](const PicConfig& pic) { return pic.id == picConfig.id; }) > 0;
}

std::optional<PicConfig> PlayerFollowUpLevelModel::GetNormalPicConfig(const std::function<void()>& refill) {
  if (normal_levels.empty()) {
    if (refill) refill();
  } else if (normal_levels.front().id.empty()) {
    FirebaseExtension::LogMessage("normal_levels 第一关为null");
    // The whole queue is dropped, not just its head: a null entry followed by two good pictures
    // loses all three before the refill.
    normal_levels.clear();
    if (refill) refill();
  }
  // The list is tested again because refill may be null or may have added nothing, and front() on
  // an empty vector is undefined. Refill runs at most once a call.
  if (normal_levels.empty()) return std::nullopt;
  return normal_levels.front();
}

std::vector<PicConfig> PlayerFollowUpLevelModel::GetHardLevelDatas() const {
  if (hard_levels.empty()) throw std::out_of_range("GetHardLevelDatas: no hard level is queued");
  return hard_levels.front().pics;
}

std::optional<std::vector<PicConfig>> PlayerFollowUpLevelModel::GetSuperHardLevelDatas() const {
  // Nullopt means that no set is queued; a queued set without pictures gives an empty vector
  // instead.
  if (super_hard_levels.empty()) return std::nullopt;
  return super_hard_levels.front().pics;
}

void PlayerFollowUpLevelModel::DownloadLevels() const {
  // Without an asset manager the normal pictures are skipped, but the sets below are still queued.
  // A picture or set that yields no asset is passed over in the same way.
  if (auto* assets = LevelAssetManager::Instance()) {
    for (const auto& pic : normal_levels) {
      if (auto asset = assets->GetOrCreateMainPictureAsset(LevelType::Main, &pic)) asset->DownloadABCoroutine(true);
    }
  }
  auto queue = [](const std::vector<PicConfig>& pics, LevelType type) {
    if (auto stage = HardLevelAssetMgr::Instance().GetOrCreateHardLevelPictureAssets(&pics, type)) {
      stage->DownloadAB(nullptr, type, false);
    }
  };
  for (const auto& set : hard_levels) queue(set.pics, LevelType::Hard);
  for (const auto& set : super_hard_levels) queue(set.pics, LevelType::SuperHard);
}

std::string PlayerFollowUpLevelModel::GetPlayerNextLevelArrName() const {
  std::string text;
  for (const auto& pic : normal_levels) text += pic.id + ";";
  for (const auto& set : hard_levels)
    for (const auto& pic : set.pics) text += pic.id + ";";
  for (const auto& set : super_hard_levels)
    for (const auto& pic : set.pics) text += pic.id + ";";
  return text;
}

PlayerFollowUpLevelModel PlayerFollowUpLevelModel::Load() {
  // The second default covers a GetData call that returns no value, so the caller gets an empty
  // queue.
  PlayerFollowUpLevelModel model = LocalStorageKit::GetData(PrefKeys::PlayerFollowUpLevelModel, PlayerFollowUpLevelModel{})
                                       .value_or(PlayerFollowUpLevelModel{});
  // The entries are removed from the loaded copy only; the stored queue keeps them until the next
  // Save.
  const int dropped = model.DropUnsafePictures();
  if (dropped > 0) {
    GameLog::LogError("PlayerFollowUpLevelModel",
                      std::to_string(dropped) + " queued levels with an unsafe picture id or generation left out");
  }
  return model;
}

int PlayerFollowUpLevelModel::DropUnsafePictures() {
  // An empty a_g is fine because the address then carries no generation. i_g is not checked, as no
  // address uses it.
  auto unsafe = [](const PicConfig& pic) {
    return !content::IsSafeContentName(pic.id) || (!pic.a_g.empty() && !content::IsSafeContentName(pic.a_g));
  };
  // One unsafe picture condemns its whole set, because a set is played as a unit and is not cut
  // down.
  auto unsafeSet = [&](const auto& set) { return std::any_of(set.pics.begin(), set.pics.end(), unsafe); };
  // An entry without id is the null entry the queue's head check clears with its refill.
  const auto dropped = std::erase_if(normal_levels, [&](const PicConfig& pic) { return !pic.id.empty() && unsafe(pic); }) +
                       std::erase_if(hard_levels, unsafeSet) + std::erase_if(super_hard_levels, unsafeSet);
  // A set counts as one however many pictures it holds: one normal entry and one hard set of three
  // give 2.
  return static_cast<int>(dropped);
}

void PlayerFollowUpLevelModel::Save() const { LocalStorageKit::SetData(PrefKeys::PlayerFollowUpLevelModel, *this); }

std::string PlayerFollowUpLevelModel::ToJson() const {
  engine::Json j = *this;
  return catalogue_json::Dump(j, false);
}

}  // namespace game
