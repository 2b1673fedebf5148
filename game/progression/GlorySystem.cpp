/*
 * Caches the glory table, the highest reachable grade and the player's grade in one shared state.
 * Each is filled on first use, so the getters also work before Initialize. Reading the player's
 * grade applies the cap, and a configuration update replaces only the cap. The player's grade
 * rises only when it is explicitly recomputed, which lets the grade-up be announced at a chosen
 * moment.
 */
#include "game/progression/GlorySystem.h"

#include <string>

#include "engine/core/ResetRegistry.h"
#include "game/catalogue/MainLevelManager.h"
#include "game/foundation/GameLog.h"
#include "game/integration/Analytics.h"
#include "game/progression/UserInfoManager.h"

namespace game {
namespace {

struct GloryState {
  bool initialized = false;
  std::shared_ptr<game::GloryConfig> config;
  // Empty means not computed yet, as for currentGrade; the getters fill it on demand.
  std::optional<GloryGradeConfig> maxGrade;
  std::optional<GloryGradeConfig> currentGrade;
};

GloryState& State() {
  static GloryState state;
  return state;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { GlorySystem::Reset(); });

}  // namespace

void GlorySystem::Initialize() {
  if (State().initialized) return;
  // Set before the work, so a nested call returns at once.
  State().initialized = true;
  // Inside this class the name means the static method, not the type, so this call fills the
  // cached table.
  GloryConfig();
  Analytics::SetUserProperty(Analytics::PropertyGrade, std::to_string(CurrentPlayerGradeConfig().grade));
  OnMainConfigHotUpdate();
  SPOTDIFF_LOG("GlorySystem", "glory grades ready");
}

bool GlorySystem::IsInitialized() { return State().initialized; }

void GlorySystem::Reset() { State() = {}; }

void GlorySystem::OnMainConfigHotUpdate() { State().maxGrade = GloryConfig()->GetGradeConfig(MainLevelManager::MaxLevel()); }

std::shared_ptr<GloryConfig> GlorySystem::GloryConfig() {
  auto& config = State().config;
  if (!config) config = game::GloryConfig::Instance();
  return config;
}

// The reference points into the shared state: a hot update overwrites the row and Reset destroys
// it, so copy what must outlive them.
const GloryGradeConfig& GlorySystem::MaxGradeConfig() {
  auto& max = State().maxGrade;
  if (!max) max = GloryConfig()->GetGradeConfig(MainLevelManager::MaxLevel());
  return *max;
}

const GloryGradeConfig& GlorySystem::CurrentPlayerGradeConfig() {
  auto& current = State().currentGrade;
  if (!current) current = GloryConfig()->GetGradeConfig(UserInfoManager::level());
  // The cap is written back to the cache. If the cap later rises, the player's grade stays at the
  // lower row until it is recomputed.
  if (current->grade > MaxGradeConfig().grade) current = MaxGradeConfig();
  return *current;
}

GloryGradeConfig GlorySystem::GetGradeConfig(int level, bool limitMax) {
  GloryGradeConfig row = GloryConfig()->GetGradeConfig(level);
  if (limitMax && row.grade >= MaxGradeConfig().grade) return MaxGradeConfig();
  return row;
}

GloryGradeConfig GlorySystem::GetGradeConfigByGrade(int grade, bool limitMax) {
  if (limitMax && grade >= MaxGradeConfig().grade) return MaxGradeConfig();
  return GloryConfig()->GetGradeConfigByGrade(grade);
}

std::shared_ptr<engine::Sprite> GlorySystem::GetGradeIcon(int level) { return GloryConfig()->GetGradeIcon(level); }

std::shared_ptr<engine::Sprite> GlorySystem::GetGradeIconByGrade(int grade) {
  return GloryConfig()->GetGradeIconByGrade(grade);
}

// The new grade comes from the stored level, so the level must be raised first. With the built-in
// table, level 300 still gives grade 8 and 301 gives grade 9.
bool GlorySystem::IncreasePlayerGrade() {
  if (CurrentPlayerGradeConfig().grade == MaxGradeConfig().grade) return false;
  State().currentGrade = GloryConfig()->GetGradeConfig(UserInfoManager::level());
  const int grade = State().currentGrade->grade;
  Analytics::LevelUp(grade);
  Analytics::GloryUnlockAchievement(grade);
  Analytics::SetUserProperty(Analytics::PropertyGrade, std::to_string(grade));
  return true;
}

void GlorySystem::CheatRefreshPlayerGrade() {
  // Applies the cap at once and sends no analytics; unlike a grade-up it can also lower the grade.
  State().currentGrade = GetGradeConfig(UserInfoManager::level(), true);
}

}  // namespace game
