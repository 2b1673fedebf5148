/*
 * A small value type around one 32-bit amount that starts at 0, with readers and writers for the
 * bridge's map and JSON forms.
 */
#pragma once
// The reward the plug-in grants for a watched rewarded ad.
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/native/NativeValue.h"

namespace mavo::varozu::ads::plexaads {

class PlexaReward {
 public:
  PlexaReward() = default;
  // Explicit, so a bare integer never turns into a reward unnoticed.
  explicit PlexaReward(int32_t rewardAmount) : _rewardAmount(rewardAmount) {}

  // Required: "reward_amount".
  static PlexaReward FromMap(const platform::native::NativeMap* map);
  // Forwards an address that cannot be null, so the null-map failure belongs to the pointer
  // overload alone.
  static PlexaReward FromMap(const platform::native::NativeMap& map) { return FromMap(&map); }
  static PlexaReward FromJson(std::string_view json);
  static platform::native::NativeMap ToMap(const PlexaReward& reward);

  std::string ToJson() const;
  std::string ToString() const;

  int32_t RewardAmount() const { return _rewardAmount; }
  void SetRewardAmount(int32_t value) { _rewardAmount = value; }

  bool operator==(const PlexaReward&) const = default;

 private:
  int32_t _rewardAmount = 0;
};

}  // namespace mavo::varozu::ads::plexaads
