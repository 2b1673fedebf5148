#pragma once
// The game's generated table of 35 achievement definitions: seven families of five tiers. Each is
// bound to the games service ("google_play_games") and to the other platform's service
// ("apple_game_center", remote id "Quorrel_<id>"), both with the tier's points (I 5 ... V 25) in
// their metadata {"remote_id", "points"}; the definitions' own default points stay 0.
#include <string_view>
#include <vector>

#include "framework/gameservices/Achievement.h"

namespace mavo::sdk::framework::gameservices {

class Achievements {
 public:
  static constexpr const char* PlayGamesProviderId = "google_play_games";
  static constexpr const char* GameCenterProviderId = "apple_game_center";

  static const Achievement& Object_Seeker_I;
  static const Achievement& Object_Seeker_II;
  static const Achievement& Object_Seeker_III;
  static const Achievement& Object_Seeker_IV;
  static const Achievement& Object_Seeker_V;
  static const Achievement& Booster_Expert_I;
  static const Achievement& Booster_Expert_II;
  static const Achievement& Booster_Expert_III;
  static const Achievement& Booster_Expert_IV;
  static const Achievement& Booster_Expert_V;
  static const Achievement& Treasure_Hunter_I;
  static const Achievement& Treasure_Hunter_II;
  static const Achievement& Treasure_Hunter_III;
  static const Achievement& Treasure_Hunter_IV;
  static const Achievement& Treasure_Hunter_V;
  static const Achievement& Search_Master_I;
  static const Achievement& Search_Master_II;
  static const Achievement& Search_Master_III;
  static const Achievement& Search_Master_IV;
  static const Achievement& Search_Master_V;
  static const Achievement& Daily_Challenger_I;
  static const Achievement& Daily_Challenger_II;
  static const Achievement& Daily_Challenger_III;
  static const Achievement& Daily_Challenger_IV;
  static const Achievement& Daily_Challenger_V;
  static const Achievement& Postcard_Collector_I;
  static const Achievement& Postcard_Collector_II;
  static const Achievement& Postcard_Collector_III;
  static const Achievement& Postcard_Collector_IV;
  static const Achievement& Postcard_Collector_V;
  static const Achievement& Perseverance_I;
  static const Achievement& Perseverance_II;
  static const Achievement& Perseverance_III;
  static const Achievement& Perseverance_IV;
  static const Achievement& Perseverance_V;

  // The 35 definitions in table order.
  static const std::vector<const Achievement*>& AllAchievements();
  // Exact (case-sensitive) id; null when there is none.
  static const Achievement* GetAchievement(std::string_view id);
};

}  // namespace mavo::sdk::framework::gameservices
