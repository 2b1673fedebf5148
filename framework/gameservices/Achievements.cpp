#include "framework/gameservices/Achievements.h"

#include <map>
#include <string>

namespace mavo::sdk::framework::gameservices {
namespace {

using Type = AchievementRecordType;

// One array so that AllAchievements keeps the table order; built on first use.
const std::vector<Achievement>& Table() {
  static const std::vector<Achievement> table = {
      Achievement::Create("Object_Seeker_I", Type::Single, 1, "Object Seeker I", "Complete 1 main level"),
      Achievement::Create("Object_Seeker_II", Type::Incremental, 5, "Object Seeker II", "Complete 5 main levels"),
      Achievement::Create("Object_Seeker_III", Type::Incremental, 10, "Object Seeker III", "Complete 10 main levels"),
      Achievement::Create("Object_Seeker_IV", Type::Incremental, 100, "Object Seeker IV", "Complete 100 main levels"),
      Achievement::Create("Object_Seeker_V", Type::Incremental, 1000, "Object Seeker V", "Complete 1,000 main levels"),
      Achievement::Create("Booster_Expert_I", Type::Single, 1, "Booster Expert I", "Use 1 hint"),
      Achievement::Create("Booster_Expert_II", Type::Incremental, 100, "Booster Expert II", "Use 100 hints"),
      Achievement::Create("Booster_Expert_III", Type::Incremental, 800, "Booster Expert III", "Use 800 hints"),
      Achievement::Create("Booster_Expert_IV", Type::Incremental, 2000, "Booster Expert IV", "Use 2,000 hints"),
      Achievement::Create("Booster_Expert_V", Type::Incremental, 5000, "Booster Expert V", "Use 5,000 hints"),
      Achievement::Create("Treasure_Hunter_I", Type::Single, 1, "Treasure Hunter I", "Unlock 1 level chest"),
      Achievement::Create("Treasure_Hunter_II", Type::Incremental, 50, "Treasure Hunter II", "Unlock 50 level chests"),
      Achievement::Create("Treasure_Hunter_III", Type::Incremental, 200, "Treasure Hunter III", "Unlock 200 level chests"),
      Achievement::Create("Treasure_Hunter_IV", Type::Incremental, 1000, "Treasure Hunter IV", "Unlock 1,000 level chests"),
      Achievement::Create("Treasure_Hunter_V", Type::Incremental, 3000, "Treasure Hunter V", "Unlock 3,000 level chests"),
      Achievement::Create("Search_Master_I", Type::Single, 1, "Search Master I", "Complete 1 hard level"),
      Achievement::Create("Search_Master_II", Type::Incremental, 50, "Search Master II", "Complete 50 hard levels"),
      Achievement::Create("Search_Master_III", Type::Incremental, 500, "Search Master III", "Complete 500 hard levels"),
      Achievement::Create("Search_Master_IV", Type::Incremental, 2000, "Search Master IV", "Complete 2,000 hard levels"),
      Achievement::Create("Search_Master_V", Type::Incremental, 6000, "Search Master V", "Complete 6,000 hard levels"),
      Achievement::Create("Daily_Challenger_I", Type::Incremental, 5, "Daily Challenger I", "Complete 5 daily tasks"),
      Achievement::Create("Daily_Challenger_II", Type::Incremental, 500, "Daily Challenger II", "Complete 500 daily tasks"),
      Achievement::Create("Daily_Challenger_III", Type::Incremental, 1000, "Daily Challenger III", "Complete 1,000 daily tasks"),
      Achievement::Create("Daily_Challenger_IV", Type::Incremental, 2000, "Daily Challenger IV", "Complete 2,000 daily tasks"),
      Achievement::Create("Daily_Challenger_V", Type::Incremental, 3000, "Daily Challenger V", "Complete 3,000 daily tasks"),
      Achievement::Create("Postcard_Collector_I", Type::Single, 1, "Postcard Collector I", "Collect 1 postcard"),
      Achievement::Create("Postcard_Collector_II", Type::Incremental, 10, "Postcard Collector II", "Collect 10 postcards"),
      Achievement::Create("Postcard_Collector_III", Type::Incremental, 40, "Postcard Collector III", "Collect 40 postcards"),
      Achievement::Create("Postcard_Collector_IV", Type::Incremental, 70, "Postcard Collector IV", "Collect 70 postcards"),
      Achievement::Create("Postcard_Collector_V", Type::Incremental, 100, "Postcard Collector V", "Collect 100 postcards"),
      Achievement::Create("Perseverance_I", Type::Incremental, 2, "Perseverance I", "Play for 2 days"),
      Achievement::Create("Perseverance_II", Type::Incremental, 7, "Perseverance II", "Play for 7 days"),
      Achievement::Create("Perseverance_III", Type::Incremental, 30, "Perseverance III", "Play for 30 days"),
      Achievement::Create("Perseverance_IV", Type::Incremental, 90, "Perseverance IV", "Play for 90 days"),
      Achievement::Create("Perseverance_V", Type::Incremental, 365, "Perseverance V", "Play for 365 days"),
  };
  return table;
}

}  // namespace

const Achievement& Achievements::Object_Seeker_I = Table()[0];
const Achievement& Achievements::Object_Seeker_II = Table()[1];
const Achievement& Achievements::Object_Seeker_III = Table()[2];
const Achievement& Achievements::Object_Seeker_IV = Table()[3];
const Achievement& Achievements::Object_Seeker_V = Table()[4];
const Achievement& Achievements::Booster_Expert_I = Table()[5];
const Achievement& Achievements::Booster_Expert_II = Table()[6];
const Achievement& Achievements::Booster_Expert_III = Table()[7];
const Achievement& Achievements::Booster_Expert_IV = Table()[8];
const Achievement& Achievements::Booster_Expert_V = Table()[9];
const Achievement& Achievements::Treasure_Hunter_I = Table()[10];
const Achievement& Achievements::Treasure_Hunter_II = Table()[11];
const Achievement& Achievements::Treasure_Hunter_III = Table()[12];
const Achievement& Achievements::Treasure_Hunter_IV = Table()[13];
const Achievement& Achievements::Treasure_Hunter_V = Table()[14];
const Achievement& Achievements::Search_Master_I = Table()[15];
const Achievement& Achievements::Search_Master_II = Table()[16];
const Achievement& Achievements::Search_Master_III = Table()[17];
const Achievement& Achievements::Search_Master_IV = Table()[18];
const Achievement& Achievements::Search_Master_V = Table()[19];
const Achievement& Achievements::Daily_Challenger_I = Table()[20];
const Achievement& Achievements::Daily_Challenger_II = Table()[21];
const Achievement& Achievements::Daily_Challenger_III = Table()[22];
const Achievement& Achievements::Daily_Challenger_IV = Table()[23];
const Achievement& Achievements::Daily_Challenger_V = Table()[24];
const Achievement& Achievements::Postcard_Collector_I = Table()[25];
const Achievement& Achievements::Postcard_Collector_II = Table()[26];
const Achievement& Achievements::Postcard_Collector_III = Table()[27];
const Achievement& Achievements::Postcard_Collector_IV = Table()[28];
const Achievement& Achievements::Postcard_Collector_V = Table()[29];
const Achievement& Achievements::Perseverance_I = Table()[30];
const Achievement& Achievements::Perseverance_II = Table()[31];
const Achievement& Achievements::Perseverance_III = Table()[32];
const Achievement& Achievements::Perseverance_IV = Table()[33];
const Achievement& Achievements::Perseverance_V = Table()[34];

const std::vector<const Achievement*>& Achievements::AllAchievements() {
  static const std::vector<const Achievement*> all = [] {
    std::vector<const Achievement*> list;
    for (const Achievement& a : Table()) list.push_back(&a);
    return list;
  }();
  return all;
}

const Achievement* Achievements::GetAchievement(std::string_view id) {
  static const std::map<std::string, const Achievement*, std::less<>> map = [] {
    std::map<std::string, const Achievement*, std::less<>> m;
    for (const Achievement& a : Table()) m.emplace(a.Id(), &a);
    return m;
  }();
  auto it = map.find(id);
  return it == map.end() ? nullptr : it->second;
}

}  // namespace mavo::sdk::framework::gameservices
