/*
 * Reads the rating-prompt record from its remote text and writes it back; both directions spell
 * the same three keys, so a renamed key has to change in both.
 */
#include "game/progression/RateConfig.h"

#include "engine/storage/Json.h"

namespace game {

namespace {
// Touches out only for an integer member: with a default of 7, both 7.5 and "3" leave the 7 in
// place.
void ReadInt(const engine::Json& json, const char* key, int& out) {
  if (auto it = json.find(key); it != json.end() && it->is_number_integer()) out = it->get<int>();
}
}  // namespace

RateConfig RateConfig::Parse(const std::string& text) {
  RateConfig config;
  std::optional<engine::Json> json = engine::ParseJson(text);
  // Unparsable text and a non-object such as [1] both give the full defaults.
  if (!json || !json->is_object()) return config;
  ReadInt(*json, "gap_days", config.gap_days);
  ReadInt(*json, "last_pop_gap_days", config.last_pop_gap_days);
  ReadInt(*json, "finish_games", config.finish_games);
  return config;
}

std::string RateConfig::ToJsonText() const {
  engine::Json json = engine::Json::object();
  json["gap_days"] = gap_days;
  json["last_pop_gap_days"] = last_pop_gap_days;
  json["finish_games"] = finish_games;
  return engine::DumpJson(json);
}

std::string RateConfig::ToString() const {
  return "gap_days:" + std::to_string(gap_days) + ", last_pop_gap_days:" + std::to_string(last_pop_gap_days) +
         ", finish_games:" + std::to_string(finish_games);
}

}  // namespace game
