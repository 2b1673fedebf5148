/*
 * Holds the fixed catalogue of achievements and three ways into it: a named reference per
 * achievement, a list in table order and a lookup by id. One constant vector owns the objects; the
 * rest are references and pointers into it, so they stay valid as long as the vector is neither
 * rebuilt nor resized. The named references are bound by position, which ties the order of the
 * rows to the index numbers further down. A process reset changes marks on these same objects and
 * leaves the catalogue in place.
 */
#include "framework/gameservices/Achievements.h"

#include <map>
#include <memory>
#include <string>

#include "engine/core/ResetRegistry.h"

namespace mavo::sdk::framework::gameservices {
namespace {

using Type = AchievementRecordType;

// Each definition is bound to the two outside achievement services, whose metadata carries the
// remote id and the tier's points.
ServiceBinding Binding(const char* providerId, std::string remoteId, int points) {
  // The remote id and points are written twice, into this map and into the JSON text below, so a
  // new field belongs in both.
  auto metadata = std::make_shared<ServiceBinding::Metadata>();
  metadata->emplace("remote_id", remoteId);
  metadata->emplace("points", points);
  // Joined by hand without escaping, which suits ids of letters, digits and underscores; a quote
  // or backslash in an id would break the JSON. For id X and 5 points the text is
  // {"remote_id":"X","points":5}.
  std::string json = R"({"remote_id":")" + remoteId + R"(","points":)" + std::to_string(points) + "}";
  // The id is moved only here, after the map and the JSON have taken their copies.
  return ServiceBinding::Create(providerId, std::move(remoteId), "", std::move(metadata), std::move(json));
}

Achievement Row(const char* id, Type type, int target, int points, const char* title, const char* description,
                const char* playGamesId) {
  // The Game Center id is derived from the achievement id with a fixed prefix, so renaming an
  // achievement also changes the id sent there. The Play Games id is given row by row and is
  // unaffected.
  return Achievement::Create(id, type, target,
                             {Binding(Achievements::PlayGamesProviderId, playGamesId, points),
                              Binding(Achievements::GameCenterProviderId, std::string("Quorrel_") + id, points)},
                             "", title, description, 0);
}

// One array so that AllAchievements keeps the table order; built on first use. The games-service
// ids are placeholders until the console issues the game's own.
const std::vector<Achievement>& Table() {
  // Seven families of five tiers, worth 5, 10, 15, 20 and 25 points. Single rows have target 1 and
  // Incremental rows a larger one. The number in the description is plain text, so a changed
  // target needs its description changed as well. A row inserted in the middle shifts every later
  // index and silently binds the references below to the wrong achievements.
  static const std::vector<Achievement> table = {
      Row("Object_Seeker_I", Type::Single, 1, 5, "Object Seeker I", "Complete 1 main level", "QRVa7achv9TbK2mE01"),
      Row("Object_Seeker_II", Type::Incremental, 5, 10, "Object Seeker II", "Complete 5 main levels", "QRVa7achv9TbK2mE02"),
      Row("Object_Seeker_III", Type::Incremental, 10, 15, "Object Seeker III", "Complete 10 main levels", "QRVa7achv9TbK2mE03"),
      Row("Object_Seeker_IV", Type::Incremental, 100, 20, "Object Seeker IV", "Complete 100 main levels", "QRVa7achv9TbK2mE04"),
      Row("Object_Seeker_V", Type::Incremental, 1000, 25, "Object Seeker V", "Complete 1,000 main levels", "QRVa7achv9TbK2mE05"),
      Row("Booster_Expert_I", Type::Single, 1, 5, "Booster Expert I", "Use 1 hint", "QRVa7achv9TbK2mE06"),
      Row("Booster_Expert_II", Type::Incremental, 100, 10, "Booster Expert II", "Use 100 hints", "QRVa7achv9TbK2mE07"),
      Row("Booster_Expert_III", Type::Incremental, 800, 15, "Booster Expert III", "Use 800 hints", "QRVa7achv9TbK2mE08"),
      Row("Booster_Expert_IV", Type::Incremental, 2000, 20, "Booster Expert IV", "Use 2,000 hints", "QRVa7achv9TbK2mE09"),
      Row("Booster_Expert_V", Type::Incremental, 5000, 25, "Booster Expert V", "Use 5,000 hints", "QRVa7achv9TbK2mE10"),
      Row("Treasure_Hunter_I", Type::Single, 1, 5, "Treasure Hunter I", "Unlock 1 level chest", "QRVa7achv9TbK2mE11"),
      Row("Treasure_Hunter_II", Type::Incremental, 50, 10, "Treasure Hunter II", "Unlock 50 level chests", "QRVa7achv9TbK2mE12"),
      Row("Treasure_Hunter_III", Type::Incremental, 200, 15, "Treasure Hunter III", "Unlock 200 level chests", "QRVa7achv9TbK2mE13"),
      Row("Treasure_Hunter_IV", Type::Incremental, 1000, 20, "Treasure Hunter IV", "Unlock 1,000 level chests", "QRVa7achv9TbK2mE14"),
      Row("Treasure_Hunter_V", Type::Incremental, 3000, 25, "Treasure Hunter V", "Unlock 3,000 level chests", "QRVa7achv9TbK2mE15"),
      Row("Search_Master_I", Type::Single, 1, 5, "Search Master I", "Complete 1 hard level", "QRVa7achv9TbK2mE16"),
      Row("Search_Master_II", Type::Incremental, 50, 10, "Search Master II", "Complete 50 hard levels", "QRVa7achv9TbK2mE17"),
      Row("Search_Master_III", Type::Incremental, 500, 15, "Search Master III", "Complete 500 hard levels", "QRVa7achv9TbK2mE18"),
      Row("Search_Master_IV", Type::Incremental, 2000, 20, "Search Master IV", "Complete 2,000 hard levels", "QRVa7achv9TbK2mE19"),
      Row("Search_Master_V", Type::Incremental, 6000, 25, "Search Master V", "Complete 6,000 hard levels", "QRVa7achv9TbK2mE20"),
      Row("Daily_Challenger_I", Type::Incremental, 5, 5, "Daily Challenger I", "Complete 5 daily tasks", "QRVa7achv9TbK2mE21"),
      Row("Daily_Challenger_II", Type::Incremental, 500, 10, "Daily Challenger II", "Complete 500 daily tasks", "QRVa7achv9TbK2mE22"),
      Row("Daily_Challenger_III", Type::Incremental, 1000, 15, "Daily Challenger III", "Complete 1,000 daily tasks", "QRVa7achv9TbK2mE23"),
      Row("Daily_Challenger_IV", Type::Incremental, 2000, 20, "Daily Challenger IV", "Complete 2,000 daily tasks", "QRVa7achv9TbK2mE24"),
      Row("Daily_Challenger_V", Type::Incremental, 3000, 25, "Daily Challenger V", "Complete 3,000 daily tasks", "QRVa7achv9TbK2mE25"),
      Row("Postcard_Collector_I", Type::Single, 1, 5, "Postcard Collector I", "Collect 1 postcard", "QRVa7achv9TbK2mE26"),
      Row("Postcard_Collector_II", Type::Incremental, 10, 10, "Postcard Collector II", "Collect 10 postcards", "QRVa7achv9TbK2mE27"),
      Row("Postcard_Collector_III", Type::Incremental, 40, 15, "Postcard Collector III", "Collect 40 postcards", "QRVa7achv9TbK2mE28"),
      Row("Postcard_Collector_IV", Type::Incremental, 70, 20, "Postcard Collector IV", "Collect 70 postcards", "QRVa7achv9TbK2mE29"),
      Row("Postcard_Collector_V", Type::Incremental, 100, 25, "Postcard Collector V", "Collect 100 postcards", "QRVa7achv9TbK2mE30"),
      Row("Perseverance_I", Type::Incremental, 2, 5, "Perseverance I", "Play for 2 days", "QRVa7achv9TbK2mE31"),
      Row("Perseverance_II", Type::Incremental, 7, 10, "Perseverance II", "Play for 7 days", "QRVa7achv9TbK2mE32"),
      Row("Perseverance_III", Type::Incremental, 30, 15, "Perseverance III", "Play for 30 days", "QRVa7achv9TbK2mE33"),
      Row("Perseverance_IV", Type::Incremental, 90, 20, "Perseverance IV", "Play for 90 days", "QRVa7achv9TbK2mE34"),
      Row("Perseverance_V", Type::Incremental, 365, 25, "Perseverance V", "Play for 365 days", "QRVa7achv9TbK2mE35"),
  };
  return table;
}

// The verified marks are the process's: a reset brings every binding back to unverified, as at start.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  // Marks are cleared in place through each achievement's own bindings, so references and pointers
  // held elsewhere survive a reset.
  for (const Achievement& achievement : Table())
    for (const ServiceBinding& binding : achievement.Bindings()) achievement.MarkBindingUnverified(binding.ProviderId());
});

}  // namespace

// Bound while this file's static objects are initialised, the first use building the table. A
// static initialiser in another file may run earlier and must not rely on these references; the
// two functions at the end do not need them. The index is unchecked, so it has to stay within 0 to
// 34.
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
// The index is the family's position times five plus the tier less one: Treasure_Hunter_III, in
// the third family, is 2 * 5 + 2 = 12.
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
// This family and Perseverance start with an Incremental row, with targets 5 and 2, so a first
// tier can't be assumed to unlock in one step.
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
// The last of 35 rows. A row appended after it would need its own reference at index 35, while the
// list and the lookup would pick it up by themselves.
const Achievement& Achievements::Perseverance_V = Table()[34];

// Built once and kept for the life of the process. The pointers are borrowed from the table, and
// callers must not delete them.
const std::vector<const Achievement*>& Achievements::AllAchievements() {
  static const std::vector<const Achievement*> all = [] {
    std::vector<const Achievement*> list;
    // The loop variable has to be a reference: with a copy, each stored address would point to a
    // temporary that is gone after its turn.
    for (const Achievement& a : Table()) list.push_back(&a);
    return list;
  }();
  return all;
}

const Achievement* Achievements::GetAchievement(std::string_view id) {
  // The transparent comparator std::less<> lets find take the string_view directly, without
  // building a std::string for each lookup.
  static const std::map<std::string, const Achievement*, std::less<>> map = [] {
    std::map<std::string, const Achievement*, std::less<>> m;
    // On a duplicate id emplace keeps the first row; the later one would still be listed by
    // AllAchievements but could not be found by id.
    for (const Achievement& a : Table()) m.emplace(a.Id(), &a);
    return m;
  }();
  auto it = map.find(id);
  // The match is exact and case-sensitive: "Object_Seeker_II" gives the second row, while the
  // title "Object Seeker II" or an empty id gives null, which the caller has to check.
  return it == map.end() ? nullptr : it->second;
}

}  // namespace mavo::sdk::framework::gameservices
