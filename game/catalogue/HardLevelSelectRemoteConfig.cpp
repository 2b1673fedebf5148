/*
 * Holds the stage counts and candidate groups for hard and super-hard levels and hands out one
 * group at random. Groups arrive as strings, from InitConfig or from JSON; ValidateRemoteConfig
 * makes their length match the stage count and ParseSelectGroups turns the strings into items.
 * Validation changes only the strings, so parsing has to follow it for the items to agree.
 */
#include "game/catalogue/HardLevelSelectRemoteConfig.h"

#include <random>
#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/storage/Json.h"

namespace game {

SPOTDIFF_JSON_FIELDS(HardLevelSelectGroup, param)
SPOTDIFF_JSON_FIELDS(HardLevelSelectRemoteConfig, stage, select_groups, stage_super, select_groups_super)

namespace {

template <class T>
T ReadNumber(const std::string& text) {
  try {
    std::size_t used = 0;
    T value{};
    if constexpr (std::is_same_v<T, int>) value = std::stoi(text, &used);
    else value = std::stof(text, &used);
    // The count of characters read must cover the whole text, so 5x stops at 1 of 2 and gives 0
    // instead of 5.
    return used == text.size() ? value : T{};
  } catch (const std::exception&) {
    return T{};
  }
}

HardLevelSelectGroup* RandomOf(std::vector<HardLevelSelectGroup>& groups) {
  if (groups.empty()) return nullptr;
  // A new generator per pick, seeded from the run's stream for these picks.
  std::mt19937 generator(engine::Random::Next("hard level groups"));
  std::uniform_int_distribution<std::size_t> pick(0, groups.size() - 1);
  // Points into the record's own vector, so it is valid only until that list is changed or the
  // record goes.
  return &groups[pick(generator)];
}

void Fit(std::vector<HardLevelSelectGroup>& groups, int stages, const char* name) {
  for (auto& group : groups) {
    if (group.param.empty()) throw std::invalid_argument(std::string("hard_level_select: a group of ") + name + " has no entry");
    // A negative count is taken as 0 before the unsigned cast, which would otherwise make it huge.
    const auto wanted = static_cast<std::size_t>(std::max(stages, 0));
    // For three stages a group of 5 and 10 becomes 5, 10, 10; for one stage the next line keeps
    // just the 5.
    if (group.param.size() < wanted) group.param.resize(wanted, group.param.back());
    if (group.param.size() > wanted) group.param.resize(wanted);
  }
}

HardLevelSelectGroup Group(std::vector<std::string> entries) {
  HardLevelSelectGroup group;
  group.param = std::move(entries);
  return group;
}

}  // namespace

LevelSelectItem LevelSelectItem::Parse(const std::string& entry) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const auto at = entry.find('#', start);
    parts.push_back(entry.substr(start, at == std::string::npos ? std::string::npos : at - start));
    // The last part is stored before the loop ends, so even an empty entry yields one part and
    // parts[0] exists.
    if (at == std::string::npos) break;
    start = at + 1;
  }
  LevelSelectItem item;
  item.diff = ReadNumber<int>(parts[0]);
  if (parts.size() > 1) item.startPercent = ReadNumber<float>(parts[1]);
  if (parts.size() > 2) item.endPercent = ReadNumber<float>(parts[2]);
  return item;
}

void HardLevelSelectGroup::Parse() {
  // Cleared first so that parsing again replaces the items instead of adding to them.
  _selectItems.clear();
  for (const auto& entry : param) _selectItems.push_back(LevelSelectItem::Parse(entry));
}

void HardLevelSelectRemoteConfig::InitConfig() {
  stage = 2;
  select_groups = {Group({"5#0#0.6", "10#0#0.9"}), Group({"6#0#0.6", "9#0#0.9"}), Group({"7#0#0.6", "8#0#0.9"})};
  stage_super = 3;
  select_groups_super = {Group({"5#0#0.5", "5#0#0.7", "10#0#0.9"}), Group({"5#0#0.5", "6#0#0.7", "9#0#0.9"}),
                         Group({"5#0#0.5", "7#0#0.7", "8#0#0.9"}), Group({"6#0#0.5", "6#0#0.7", "8#0#0.9"}),
                         Group({"6#0#0.5", "7#0#0.7", "7#0#0.9"})};
  ParseSelectGroups();
}

bool HardLevelSelectRemoteConfig::ReadJson(std::string_view text, std::string& error) {
  return engine::FromEngineJsonInto(text, *this, &error);
}

std::string HardLevelSelectRemoteConfig::ToJson() const { return engine::ToEngineJson(*this); }

void HardLevelSelectRemoteConfig::ParseSelectGroups() {
  for (auto& group : select_groups) group.Parse();
  for (auto& group : select_groups_super) group.Parse();
}

void HardLevelSelectRemoteConfig::ValidateRemoteConfig() {
  Fit(select_groups, stage, "select_groups");
  Fit(select_groups_super, stage_super, "select_groups_super");
}

HardLevelSelectGroup* HardLevelSelectRemoteConfig::GetRandomSelectGroup() { return RandomOf(select_groups); }

HardLevelSelectGroup* HardLevelSelectRemoteConfig::GetRandomSelectSuperGroup() { return RandomOf(select_groups_super); }

}  // namespace game
