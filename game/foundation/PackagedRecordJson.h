#pragma once
// Helpers for the FromAssetText of packaged records: the record's JSON (fields declared
// with SPOTDIFF_JSON_FIELDS, members left out keeping the record's own defaults), sprites
// named by their catalogue key, and colours written "#RRGGBB" or "#RRGGBBAA".
// Pulls in the JSON library: include it only in a record's source file.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Math.h"
#include "engine/media/Texture.h"
#include "engine/storage/Json.h"
#include "engine/ui/layout/LayoutValue.h"

namespace game {

template <class T>
std::shared_ptr<T> DecodePackagedRecord(std::string_view text) {
  auto record = std::make_shared<T>();
  std::string error;
  if (!engine::FromEngineJsonInto(text, *record, &error)) throw std::runtime_error(error);
  return record;
}

// Main thread (records that use it decode there). An empty key is no sprite; a key that does not load fails the record.
inline std::shared_ptr<engine::Sprite> PackagedSprite(const std::string& key) {
  if (key.empty()) return nullptr;
  auto sprite = engine::AssetCatalogue::Default().LoadAsset<engine::Sprite>(key);
  if (!sprite) throw std::runtime_error("the sprite '" + key + "' does not load");
  return sprite;
}

inline engine::Color ParseHexColor(std::string_view text) {
  if (auto color = engine::ParseHexColor(text)) return *color;
  throw std::runtime_error("'" + std::string(text) + "' is not a colour (#RRGGBB or #RRGGBBAA)");
}

}  // namespace game
