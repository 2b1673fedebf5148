/*
 * Converts a reward, which is a single whole amount, between the record, native maps and JSON. The
 * shared helpers do the key lookup, the number conversion and the wrapping of failures.
 */
#include "framework/nativeads/records/PlexaReward.h"

#include <array>

#include "framework/nativeads/records/RecordJson.h"

namespace mavo::varozu::ads::plexaads {

using namespace conversion;

namespace {
constexpr std::string_view kName = "PlexaReward";
constexpr std::array<std::string_view, 1> kRequired = {"reward_amount"};
}  // namespace

PlexaReward PlexaReward::FromMap(const NativeMap* map) {
  try {
    if (!map) ThrowNullMap();
    const auto [amount] = RequireKeys(*map, kRequired);
    // A missing key fails in RequireKeys, but a key present with null gives a reward of 0. Real
    // amounts round half to even, so 2.5 becomes 2.
    return PlexaReward(ToInt32(*amount));
  } catch (const std::exception&) {
    throw MapConversionFailure(kName, kName, map, std::current_exception());
  }
}

NativeMap PlexaReward::ToMap(const PlexaReward& reward) { return NativeMap{{"reward_amount", reward._rewardAmount}}; }

std::string PlexaReward::ToJson() const {
  return WriteRecord(
      kName, kName, [this] { return engine::Json{{"reward_amount", _rewardAmount}}; },
      [this](ExceptionContext& context) { context.Set("rewardAmount", std::to_string(_rewardAmount)); });
}

PlexaReward PlexaReward::FromJson(std::string_view json) {
  // Stays outside the try so that empty input is reported directly; later parse and member errors
  // are wrapped with the start of the JSON text.
  if (json.empty()) ThrowEmptyJson("JSON字符串不能为空");
  try {
    const engine::Json j = ParseObject(json, "反序列化PlexaReward时返回null");
    PlexaReward reward;
    engine::JsonReadMember(j, "reward_amount", reward._rewardAmount);
    return reward;
  } catch (const std::exception&) {
    throw JsonConversionFailure("反序列化PlexaReward出错: ", json, kName, std::current_exception());
  }
}

std::string PlexaReward::ToString() const {
  return "PlexaReward:{\n  reward_amount: " + std::to_string(_rewardAmount) + "\n}\n";
}

}  // namespace mavo::varozu::ads::plexaads
