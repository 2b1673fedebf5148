#pragma once
// One event picture picked ahead per difficulty and downloaded in the background, so that a
// postcard can open at once. Kept in "NativeData/EventCacheLevel.json":
//
//   {"CacheEventPictureAssetsDic": {"Low": {"name": "...", "a_g": "...", "i_g": "..."}, "Middle": null, ...}}
#include <array>
#include <optional>
#include <string>

#include "game/catalogue/AssetConfig.h"
#include "game/catalogue/LevelDifficulty.h"
#include "game/foundation/NativeDataBase.h"

namespace game {

class EventCacheLevel : public NativeDataBase<EventCacheLevel> {
 public:
  static constexpr std::array<LevelDifficulty, 5> kDifficulties{LevelDifficulty::Low, LevelDifficulty::Middle,
                                                                 LevelDifficulty::High, LevelDifficulty::High_P,
                                                                 LevelDifficulty::High_PP};
  static const char* DifficultyName(LevelDifficulty difficulty);

  // Slots in the order of kDifficulties.
  std::array<std::optional<AssetConfig>, 5> CacheEventPictureAssetsDic;

  // Fills every empty slot from the library, stores the record, then queues the missing bundles.
  void GetCacheLevel();
  void DownLoadLevel();
  // Takes the difficulty's picture (none for an empty slot) and puts a fresh pick in its place,
  // queued and stored. The second argument is not used.
  std::optional<AssetConfig> GetAssetConfig(LevelDifficulty difficulty, const std::optional<AssetConfig>& assetConfig);
  // Back to five empty slots (not stored by itself).
  void RestDic();

  std::optional<AssetConfig>* Slot(LevelDifficulty difficulty);

 private:
  static void Queue(const AssetConfig& picture);
};

template <typename BasicJsonType>
void to_json(BasicJsonType& j, const EventCacheLevel& record) {
  BasicJsonType slots = BasicJsonType::object();
  for (std::size_t i = 0; i < EventCacheLevel::kDifficulties.size(); ++i) {
    const auto& slot = record.CacheEventPictureAssetsDic[i];
    BasicJsonType value = nullptr;
    if (slot) value = BasicJsonType{{"name", slot->name}, {"a_g", slot->a_g}, {"i_g", slot->i_g}};
    slots[EventCacheLevel::DifficultyName(EventCacheLevel::kDifficulties[i])] = std::move(value);
  }
  j = BasicJsonType::object();
  j["CacheEventPictureAssetsDic"] = std::move(slots);
}

template <typename BasicJsonType>
void from_json(const BasicJsonType& j, EventCacheLevel& record) {
  if (!engine::json_detail::BeginRecord(j, "EventCacheLevel")) return;
  auto slots = j.find("CacheEventPictureAssetsDic");
  if (slots == j.end() || slots->is_null()) return;
  if (!slots->is_object()) throw engine::JsonFieldError("CacheEventPictureAssetsDic", "not an object");
  for (std::size_t i = 0; i < EventCacheLevel::kDifficulties.size(); ++i) {
    auto it = slots->find(EventCacheLevel::DifficultyName(EventCacheLevel::kDifficulties[i]));
    if (it == slots->end() || it->is_null()) continue;
    AssetConfig picture;
    engine::JsonReadMember(*it, "name", picture.name);
    engine::JsonReadMember(*it, "a_g", picture.a_g);
    engine::JsonReadMember(*it, "i_g", picture.i_g);
    record.CacheEventPictureAssetsDic[i] = std::move(picture);
  }
}

}  // namespace game
