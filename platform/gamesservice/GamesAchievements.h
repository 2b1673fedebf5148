#pragma once
// The games service's achievements of this game, as its console holds them: id, name, description,
// steps, points and icon. The name is a family's term and the tier's numeral ("Object Seeker II");
// the description a term with the step count for {0}, or its own term for a count of one. Texts
// are looked up in the localisation table, English when it has none.
#include <string>
#include <vector>

namespace platform::gamesservice {

struct GamesAchievement {
  std::string id;
  std::string nameTerm, nameEnglish;  // the family's name
  std::string tier;                   // "I" to "V"
  std::string descriptionTerm, descriptionEnglish;  // "{0}": the steps
  int totalSteps = 1;                 // 1 for a one-step achievement
  bool incremental = false;
  int points = 0;
  std::string icon;                   // a sprite of the asset catalogue

  // In the current language.
  std::string Name() const;
  std::string Description() const;
};

// A count with the current language's thousands mark ("1,000", "1.000").
std::string GroupedNumber(int value);

// The 35, in the console's order.
const std::vector<GamesAchievement>& GamesAchievements();

}  // namespace platform::gamesservice
