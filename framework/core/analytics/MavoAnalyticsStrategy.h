#pragma once
// The analytics strategy: a remotely chosen table of per-event rules that gives an event its own
// channels under a condition. The table is a small CSV file named by the analytics configuration's
// "strategy", downloaded into the configuration folder "analytics" when the name changes (the
// local copy is used when the download fails):
//
//   event,firebase,facebook,mavo,appsflyer,td,strategy
//   level_*,1,0,0,0,0,unlimited
//
// Exact names are looked up first, then the patterns (the last pattern line of the file first,
// then the game's own rules, then an "_all_" line). Loaded on the hub's initialisation path and
// read on the main thread.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Task.h"
#include "framework/core/analytics/StrategyRule.h"

namespace mavo::sdk::framework {

class MavoAnalyticsStrategy {
 public:
  static constexpr const char* Tag = "MavoAnalyticsStrategy";
  static constexpr const char* FileExtension = ".as";
  static constexpr std::size_t MaxNameLength = 64;

  static MavoAnalyticsStrategy& Instance();

  engine::Task<void> Load();
  // The rule of an event, none while nothing is loaded or when no rule names it.
  std::shared_ptr<StrategyRule> GetStrategyRule(const std::string& eventName) const;
  void Reset();
  // Logs which rule an event would get (debug tools).
  void TestRule(const std::string& eventName) const;

  // The rules of a table's text (the first line names the columns) in place of the current ones.
  void Apply(std::string_view text);
  // A strategy name names a file and a URL part: 1 to 64 of letters, digits, "_" and "-".
  static bool IsValidName(std::string_view name);

  bool IsLoaded() const { return _loaded; }
  const std::vector<std::shared_ptr<StrategyRule>>& PriorityRules() const { return _priorityRules; }
  const std::map<std::string, std::shared_ptr<StrategyRule>>& ExplicitRules() const { return _explicitRules; }

 private:
  std::vector<std::shared_ptr<StrategyRule>> _priorityRules;
  std::map<std::string, std::shared_ptr<StrategyRule>> _explicitRules;
  bool _loaded = false;
};

}  // namespace mavo::sdk::framework
