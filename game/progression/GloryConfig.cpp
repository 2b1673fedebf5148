/*
 * Maps a main level or a grade number to its grade band, name and badge picture. Instance loads
 * the table on first use and holds it for later callers, falling back to the built-in rows.
 * Lookups search the table's rows first and compute a 100-level band when none matches. Pictures
 * are chosen by level, so a grade is first turned into its band's end level.
 */
#include "game/progression/GloryConfig.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/assets/AssetBundle.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Paths.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameAssetManager.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/PackagedRecordJson.h"
#include "game/foundation/PlatformUtility.h"
#include "game/progression/UserData.h"

namespace game {
namespace {

// The static inside the function is built on first use, so it does not depend on the
// initialisation order of other files. The reference lets Instance, SetInstance and the reset hook
// work on one pointer.
std::shared_ptr<GloryConfig>& Held() {
  static std::shared_ptr<GloryConfig> held;
  return held;
}
// Reset drops only this reference: a caller that still holds the table keeps it, and the next
// Instance call loads again.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { Held().reset(); });

// Names past this grade count on under "glory/glory_end".
constexpr int kNamedGrades = 125;
// Index of the last entry in the default icon list, which has 15 entries; a changed list length
// does not move it.
constexpr int kLastIconIndex = 14;

}  // namespace

SPOTDIFF_JSON_FIELDS(GloryGradeConfig, grade, start_level, end_level, reward_level_list)
SPOTDIFF_JSON_FIELDS(GloryConfig, chest_coin, chest_mul, end_chest_coin, end_chest_mul, icon_level_list, grade_list)

std::vector<int> GloryConfig::DefaultIconLevels() {
  // INT_MAX closes the list, so any level above 12000 falls into slot 14.
  return {0, 50, 150, 300, 500, 1000, 2000, 3000, 4000, 5000, 6000, 8000, 10000, 12000, INT_MAX};
}

// Each row starts where the previous one ends. As the start is exclusive, every level from 1 to
// 300 belongs to exactly one row, and computed grade 9 continues from 300.
std::vector<GloryGradeConfig> GloryConfig::DefaultGrades() {
  return {
      {1, 0, 10, {10}},
      {2, 10, 30, {16, 22, 30}},
      {3, 30, 50, {36, 42, 50}},
      {4, 50, 70, {56, 62, 70}},
      {5, 70, 100, {77, 84, 91, 100}},
      {6, 100, 150, {112, 124, 136, 150}},
      {7, 150, 200, {162, 174, 186, 200}},
      {8, 200, 300, {225, 250, 275, 300}},
  };
}

// Overwrites the object in place, so everyone sharing this table sees the built-in values.
void GloryConfig::InitDefaultConfig() { *this = GloryConfig(); }

std::shared_ptr<GloryConfig> GloryConfig::FromAssetText(std::string_view text) {
  return DecodePackagedRecord<GloryConfig>(text);
}

}  // namespace game

namespace game {

// Grade 9 gives start 300 and end 400, with chests at 325, 350, 375 and 400. The returned grade
// can differ from the requested one, since -3 is clamped to 0.
GloryGradeConfig GloryGradeConfig::ComputedBand(int grade) {
  // Grades follow from levels, which are bounded; a grade from elsewhere is kept in the same range.
  grade = std::clamp(grade, 0, UserData::kMaxLevel / 100 + 6);
  GloryGradeConfig row;
  row.grade = grade;
  row.start_level = grade * 100 - 600;
  row.end_level = grade * 100 - 500;
  row.reward_level_list = {row.start_level + 25, row.start_level + 50, row.start_level + 75, row.end_level};
  return row;
}

std::string GloryGradeConfig::GetGradeName() const {
  if (grade <= kNamedGrades) return ILTranslate::Translate("glory/glory_" + std::to_string(grade));
  try {
    const ILLanguage language = ILTranslate::CurrentLanguage;
    const bool countsOn = language == ILLanguage::Japanese || language == ILLanguage::Korean ||
                          language == ILLanguage::Arabic || language == ILLanguage::Hebrew;
    std::string text = ILTranslate::Translate("glory/glory_end");
    // Grade 126 shows as 126 in the languages that count on and as 1 in the others.
    const std::string number = std::to_string(countsOn ? grade : grade - kNamedGrades);
    for (std::size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + number.size()))
      text.replace(at, 3, number);
    return text;
  } catch (const std::exception& e) {
    GameLog::LogError("翻译出错: key: glory/glory_end country:" + std::to_string(static_cast<int>(ILTranslate::CurrentLanguage)) +
                      " error: " + e.what());
    FirebaseExtension::LogException(e);
    return {};
  }
}

// Asks the held table rather than the row's source, so a row copied earlier follows a table set
// later.
std::shared_ptr<engine::Sprite> GloryGradeConfig::GetGradeIcon() const {
  auto config = GloryConfig::Instance();
  return config ? config->GetGradeIcon(end_level) : nullptr;
}

std::shared_ptr<GloryConfig> GloryConfig::Instance() {
  auto& held = Held();
  if (held) return held;
  if (GameAssetManager* assets = GameAssetManager::Instance()) held = assets->LoadAsset<GloryConfig>(AddressablePath);
  // The fallback is held as well, so a failed load is reported once and not tried again until the
  // held table is cleared.
  if (!held) {
    FirebaseExtension::LogException(std::runtime_error(std::string("Load GloryConfig failed, address:") + AddressablePath),
                                    "Use default GloryConfig fallback.");
    held = std::make_shared<GloryConfig>();
  }
  return held;
}

// Passing null makes the next Instance call load the table again.
void GloryConfig::SetInstance(std::shared_ptr<GloryConfig> config) { Held() = std::move(config); }

GloryGradeConfig GloryConfig::GetGradeConfig(int level) const {
  for (const GloryGradeConfig& row : grade_list)
    if (row.start_level < level && level <= row.end_level) return row;
  const int q = level / 100;
  const int r = level % 100;
  // A multiple of 100 is the last level of its band: 400 gives 4 + 5 = 9, while 401 gives 4 + 6 =
  // 10, whose band starts above 400.
  return GloryGradeConfig::ComputedBand(r == 0 ? q + 5 : q + 6);
}

GloryGradeConfig GloryConfig::GetGradeConfigByGrade(int grade) const {
  for (const GloryGradeConfig& row : grade_list)
    if (row.grade == grade) return row;
  return GloryGradeConfig::ComputedBand(grade);
}

int GloryConfig::GetGradeIconIndex(int level) const {
  // Starts at 1 because each slot needs the entry before it as its lower end. With the default
  // list level 50 is slot 1 and level 51 is slot 2.
  for (std::size_t i = 1; i < icon_level_list.size(); ++i)
    if (icon_level_list[i - 1] < level && level <= icon_level_list[i]) return static_cast<int>(i);
  return kLastIconIndex;
}

std::shared_ptr<engine::Sprite> GloryConfig::GetGradeIcon(int level) const {
  GameAssetManager* assets = GameAssetManager::Instance();
  if (!assets) return nullptr;
  const std::string path = (engine::Paths::StreamingAssetsPath() / (PlatformUtility::GetPlatformName() + "/glory")).string();
  std::shared_ptr<engine::AssetBundle> bundle = assets->LoadAssetBundle(path);
  const std::string name = std::to_string(GetGradeIconIndex(level));
  // A missing bundle or picture gives null, so callers must be ready to show no badge.
  if (!bundle || !bundle->Contains(name)) return nullptr;
  return bundle->LoadAsset<engine::Sprite>(name);
}

// Grade 4 ends at level 70, which lies between 50 and 150 and so gives picture 2 with the built-in
// lists.
std::shared_ptr<engine::Sprite> GloryConfig::GetGradeIconByGrade(int grade) const {
  return GetGradeIcon(GetGradeConfigByGrade(grade).end_level);
}

}  // namespace game
