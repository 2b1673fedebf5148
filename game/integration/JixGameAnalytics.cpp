/*
 * Supplies the game's own analytics transmitters, one for attribution and one for experiment
 * re-assignment. The first use of Instance mounts the attribution component and builds both; an
 * engine reset builds a new pair in the same object. _mutex guards the list, as it may be read
 * while it is being replaced.
 */
#include "game/integration/JixGameAnalytics.h"

#include <atomic>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/analytics/MavoAppsflyer.h"
#include "framework/core/analytics/MavoAppsflyerManager.h"
#include "game/integration/ExperimentAssignmentTransmitter.h"

#ifndef SPOTDIFF_GAME_ATTRIBUTION_DEV_KEY
// The build can define these two values; the fallbacks keep the file compiling when it does not.
#define SPOTDIFF_GAME_ATTRIBUTION_DEV_KEY ""
#endif
#ifndef SPOTDIFF_GAME_STORE_ID
#define SPOTDIFF_GAME_STORE_ID ""
#endif

namespace game {

namespace fw = mavo::sdk::framework;

namespace {

std::atomic<bool> g_made{false};

// Only a delegate that exists is renewed: a reset makes none.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  if (g_made.load()) JixGameAnalytics::Instance().Build();
});

}  // namespace

void JixGameAnalytics::MountAttributionManager() {
  // The scene lives on the main thread; from elsewhere the mount waits for it.
  engine::Engine* current = engine::Engine::TryCurrent();
  // Without a running engine there is no scene to mount into, so the call does nothing.
  if (!current) return;
  if (current->IsMainThread()) {
    fw::MavoAppsflyerManager::CreateComponent();
  } else {
    current->PostToMain([] { fw::MavoAppsflyerManager::CreateComponent(); });
  }
}

JixGameAnalytics& JixGameAnalytics::Instance() {
  static JixGameAnalytics instance;
  return instance;
}

JixGameAnalytics::JixGameAnalytics() {
  MountAttributionManager();
  Build();
  // Set last: a reset arriving during construction then skips the delegate instead of entering
  // Instance() while its static is still being made.
  g_made = true;
}

void JixGameAnalytics::Build() {
  // Both transmitters are made before the lock is taken, so readers wait only for the assignment
  // and see either the old pair or the new one.
  auto attribution = fw::MavoAppsflyer::Prepare(CreateAppsFlyerConfig());
  auto experiments = std::make_shared<ExperimentAssignmentTransmitter>();
  std::lock_guard lock(_mutex);
  _transmitters = {attribution, experiments};
}

std::vector<std::shared_ptr<fw::AnalyticsTransmitter>> JixGameAnalytics::CustomTransmitters() const {
  // The copy shares ownership, so a caller's transmitters stay alive after Build replaces the
  // list.
  std::lock_guard lock(_mutex);
  return _transmitters;
}

fw::AppsFlyerConfig JixGameAnalytics::CreateAppsFlyerConfig() {
  using fw::AppsflyerEventDefinition;
  using fw::AppsflyerEventRule;
  std::vector<AppsflyerEventDefinition> definitions{
      AppsflyerEventDefinition::Define("iap_purchase", AppsflyerEventRule::Default()),
      AppsflyerEventDefinition::Define("iap_ret_true", AppsflyerEventRule::Default()),
      AppsflyerEventDefinition::Define("tch_ad_rev_roas_02", AppsflyerEventRule::Revenue()),
  };
  // Levels 1 to 10 each get an event, later ones only at the listed milestones: level 15 has
  // "level_end_success_15", level 16 has no definition.
  for (int level = 1; level <= 10; ++level)
    definitions.push_back(AppsflyerEventDefinition::Define("level_end_success_" + std::to_string(level)));
  for (int level : {15, 20, 22, 25, 30, 40, 50, 60, 80, 100})
    definitions.push_back(AppsflyerEventDefinition::Define("level_end_success_" + std::to_string(level)));
  fw::AppsFlyerConfig config;
  config.DevKey = SPOTDIFF_GAME_ATTRIBUTION_DEV_KEY;
  config.AppId = SPOTDIFF_GAME_STORE_ID;
  config.DebugMode = false;
  config.Strategy = fw::AppsFlyerStrategy::Create(definitions);
  return config;
}

}  // namespace game
