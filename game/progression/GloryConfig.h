#pragma once
// The glory grade table: a packaged configuration record ("GameConfigs/GloryConfig")
// whose built-in values are also what a new table holds, so it is a valid table on its
// own when the asset cannot be loaded.
#include <climits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Sprite;
}

namespace game {

// One grade: it covers the main levels start_level < level <= end_level.
struct GloryGradeConfig {
  int grade = 0;                        // grade number, from 1
  int start_level = 0;                  // exclusive lower end of the band
  int end_level = 0;                    // last level of the band
  std::vector<int> reward_level_list;   // the band's chest levels, the last being end_level

  // "glory/glory_<grade>" up to grade 125, then "glory/glory_end" numbered from 1 (by the grade
  // itself in the languages whose names count on); empty when the text cannot be built.
  std::string GetGradeName() const;
  std::shared_ptr<engine::Sprite> GetGradeIcon() const;
  float GetLevelCount() const { return static_cast<float>(end_level - start_level); }

  // The 100-level band of `grade` beyond the table: levels grade*100-600 < level <= grade*100-500.
  static GloryGradeConfig ComputedBand(int grade);
};

struct GloryConfig {
  static constexpr const char* AddressablePath = "GameConfigs/GloryConfig";

  int chest_coin = 12;       // coins of an ordinary chest
  int chest_mul = 2;         // multiplier of an ordinary chest
  int end_chest_coin = 15;   // coins of the special chest that ends a grade
  int end_chest_mul = 3;     // multiplier of that chest
  // Start levels of the badge pictures: picture i covers the levels above entry i - 1 up to entry i.
  std::vector<int> icon_level_list = DefaultIconLevels();
  std::vector<GloryGradeConfig> grade_list = DefaultGrades();  // in grade order

  // Back to the built-in values.
  void InitDefaultConfig();

  static std::vector<int> DefaultIconLevels();
  static std::vector<GloryGradeConfig> DefaultGrades();

  // The packaged asset's JSON; fields it leaves out keep the built-in values.
  static std::shared_ptr<GloryConfig> FromAssetText(std::string_view text);

  // The held table: the packaged asset, or the built-in values (reported) when it does not load.
  static std::shared_ptr<GloryConfig> Instance();
  static void SetInstance(std::shared_ptr<GloryConfig> config);

  // The first row covering the level, else its computed 100-level band.
  GloryGradeConfig GetGradeConfig(int level) const;
  GloryGradeConfig GetGradeConfigByGrade(int grade) const;
  // Badge picture number (1-based) for a level: the icon_level_list slot covering it, 14 when none.
  int GetGradeIconIndex(int level) const;
  // The badge sprite "<index>" of the "glory" bundle; null when it does not load.
  std::shared_ptr<engine::Sprite> GetGradeIcon(int level) const;
  std::shared_ptr<engine::Sprite> GetGradeIconByGrade(int grade) const;
};

}  // namespace game
