#pragma once
// The developer options of levels, the daily tasks, the postcard event, the collections,
// vibration, the picture selection, the level review tool, achievements and age signals: tables
// that join the options page (SROptions::AddOptionTable), with the routines only they use.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "framework/core/consent/AgeSignals.h"

namespace devtools::panel {

// Adds the tables to the options page, once per process state.
void RegisterLevelToolOptions();

// The store's numeric user status of an age-signals status; none for Unsupported.
std::optional<int> ToRawUserStatus(mavo::sdk::framework::AgeSignalsStatus status);
// The report the age-signal tests show for an answer: the network-error text alone, else one
// "key: value" line per present value, or "no age signals data".
std::string AgeSignalsReport(const mavo::sdk::framework::AgeSignalsResult& result, std::optional<int> rawUserStatus);

// A provider with one fixed answer, for the age-signal tests.
class CheatAgeSignalsPlatform : public mavo::sdk::framework::IAgeSignalsPlatform {
 public:
  static constexpr const char* FakeInstallId = "fake_install_id";
  explicit CheatAgeSignalsPlatform(mavo::sdk::framework::AgeSignalsResult result) : _result(std::move(result)) {}
  engine::Task<mavo::sdk::framework::AgeSignalsResult> RequestAgeSignals() override;

 private:
  mavo::sdk::framework::AgeSignalsResult _result;
};

// Asks the consent service (the test provider, when given) and shows the report. A test provider
// is taken out again once answered, so the game's own requests get the real provider's answer.
engine::Task<void> RequestAgeSignalsAndShow(std::optional<int> rawUserStatus,
                                            std::shared_ptr<mavo::sdk::framework::IAgeSignalsPlatform> testProvider = {});

// The first run of decimal digits as a 32-bit number; 0 when none or too large.
int FirstNumberIn(const std::string& text);
// One library picture as the review list, opened in the review gallery; nothing for an empty id.
void OpenAcceptanceLevel(const std::string& id);
// Adds `step` to every achievement family, a second apart, the perseverance family last.
engine::Task<void> AllAchievementIncAsync(int step);

// Where the reports go: the game's confirm dialog unless a test listens.
inline std::function<void(const std::string&)> ShowMessageForTesting;

}  // namespace devtools::panel
