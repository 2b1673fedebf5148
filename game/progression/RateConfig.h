#pragma once
// The rating-prompt rule of remote key "app_app_rater". The rule is applied by the win screen and
// the rate dialog; this record only carries its three numbers.
#include <string>

namespace game {

class RateConfig {
 public:
  static constexpr const char* remoteKey = "app_app_rater";

  RateConfig() = default;
  RateConfig(int gapDays, int lastPopGapDays, int finishGames)
      : gap_days(gapDays), last_pop_gap_days(lastPopGapDays), finish_games(finishGames) {}

  int gap_days = 1;           // counted start days before the dialog may show
  int last_pop_gap_days = 7;  // whole days after the last showing before it shows again
  int finish_games = 4;       // main levels done before the dialog is considered

  // The remote text's record; members absent or of another type keep their defaults.
  static RateConfig Parse(const std::string& text);
  // The JSON registered as the key's default.
  std::string ToJsonText() const;
  std::string ToString() const;
};

}  // namespace game
