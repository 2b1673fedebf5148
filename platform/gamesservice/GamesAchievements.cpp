/*
 * Builds the fixed list of achievements from a table of seven families with five tiers, and turns
 * an entry into display text. GamesAchievements makes the list on first use and stores terms with
 * their English texts, not translations. Name and Description look the terms up when called, so a
 * change of language shows without rebuilding the list. Description passes its step count through
 * GroupedNumber, which takes the thousands mark from the current language.
 */
#include "platform/gamesservice/GamesAchievements.h"

#include <array>

#include "engine/i18n/LocalizationTable.h"
#include "engine/ui/SystemSheet.h"

namespace platform::gamesservice {
namespace {

struct Family {
  const char* key;   // the terms' stem: "games/ach_<key>", "..._desc", "..._desc_one"
  const char* name;
  const char* description;     // "{0}": the steps
  const char* descriptionOne;  // for one step; null when no tier has one
  const char* icon;
  std::array<int, 5> steps;
};

// Ids are numbered by position in this table, so moving, inserting or removing a family changes
// the ids of those after it, and progress stored under the old ids no longer matches.
constexpr Family kFamilies[] = {
    {"object_seeker", "Object Seeker", "Complete {0} main levels", "Complete 1 main level", "UI/Icons/medal",
     {1, 5, 10, 100, 1000}},
    {"booster_expert", "Booster Expert", "Use {0} hints", "Use 1 hint", "UI/Icons/bulb", {1, 100, 800, 2000, 5000}},
    {"treasure_hunter", "Treasure Hunter", "Unlock {0} level chests", "Unlock 1 level chest", "UI/Icons/star",
     {1, 50, 200, 1000, 3000}},
    {"search_master", "Search Master", "Complete {0} hard levels", "Complete 1 hard level", "UI/Icons/trophy",
     {1, 50, 500, 2000, 6000}},
    {"daily_challenger", "Daily Challenger", "Complete {0} daily tasks", nullptr, "UI/Icons/tasks",
     {5, 500, 1000, 2000, 3000}},
    {"postcard_collector", "Postcard Collector", "Collect {0} postcards", "Collect 1 postcard", "UI/Icons/postcard",
     {1, 10, 40, 70, 100}},
    {"perseverance", "Perseverance", "Play for {0} days", nullptr, "UI/Icons/calendar", {2, 7, 30, 90, 365}},
};
constexpr const char* kTiers[] = {"I", "II", "III", "IV", "V"};
constexpr int kPoints[] = {5, 10, 15, 20, 25};

// The thousands mark of the current language ("1,000", "1.000", "1 000").
std::string ThousandsMark() {
  const engine::LocalizationTable& table = engine::LocalizationTable::Instance();
  const engine::LanguageInfo* language = table.FindLanguage(table.CurrentLanguage());
  // The region is cut off before the lists are searched, so "pt-BR" is matched as "pt"; a code
  // without a hyphen stays whole. A language the table does not know counts as English and gets
  // the comma.
  const std::string code = language ? language->code.substr(0, language->code.find('-')) : "en";
  for (const char* dot : {"de", "nl", "it", "es", "pt", "tr", "id", "el", "vi"})
    if (code == dot) return ".";
  for (const char* space : {"fr", "ru", "uk", "pl", "sv"})
    if (code == space) return "\u00A0";
  return ",";
}

}  // namespace

std::string GroupedNumber(int value) {
  std::string digits = std::to_string(value);
  const std::string mark = ThousandsMark();
  // Marks go in from the right, so a mark of several bytes does not shift the positions still to
  // come. 1234567 has seven digits: marks go in at 4 and then at 1, giving "1,234,567". Expects a
  // count that is not negative.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), mark);
  return digits;
}

namespace {

std::string Fill(std::string text, int steps) {
  const auto at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, GroupedNumber(steps));
  return text;
}

}  // namespace

std::string GamesAchievement::Name() const {
  return engine::sheet::Translate(nameTerm, nameEnglish) + " " + tier;
}

std::string GamesAchievement::Description() const {
  return Fill(engine::sheet::Translate(descriptionTerm, descriptionEnglish), totalSteps);
}

const std::vector<GamesAchievement>& GamesAchievements() {
  static const std::vector<GamesAchievement> all = [] {
    std::vector<GamesAchievement> list;
    int number = 0;
    for (const Family& family : kFamilies) {
      for (int tier = 0; tier < 5; ++tier) {
        ++number;
        const int steps = family.steps[static_cast<std::size_t>(tier)];
        // The null test keeps a family without a singular text on its general one, whatever its
        // steps.
        const bool one = steps == 1 && family.descriptionOne;
        GamesAchievement a;
        // The number is padded to two digits: the second family's first tier is number 6 and ends
        // in "06".
        a.id = std::string("QRVa7achv9TbK2mE") + (number < 10 ? "0" : "") + std::to_string(number);
        a.nameTerm = std::string("games/ach_") + family.key;
        a.nameEnglish = family.name;
        a.tier = kTiers[tier];
        a.descriptionTerm = a.nameTerm + (one ? "_desc_one" : "_desc");
        a.descriptionEnglish = one ? family.descriptionOne : family.description;
        a.totalSteps = steps;
        // The first tier of a family counted in ones is a single unlock.
        a.incremental = !(tier == 0 && steps == 1);
        a.points = kPoints[tier];
        a.icon = family.icon;
        list.push_back(std::move(a));
      }
    }
    return list;
  }();
  return all;
}

}  // namespace platform::gamesservice
