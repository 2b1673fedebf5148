/*
 * Hands its work to DateTimeUtils and its clock; START_TIME asks for the local offset on each
 * call, so its result follows that offset.
 */
#include "framework/core/utils/TimeUtil.h"

#include "framework/core/utils/DateTimeUtils.h"

namespace mavo::sdk::framework {

engine::CivilTime TimeUtil::START_TIME() {
  return DateTimeUtils::FromUnixMs(0, DateTimeUtils::Clock().LocalOffset());
}

std::int64_t TimeUtil::GetTimeStamp(const engine::CivilTime& dateTime) { return DateTimeUtils::ToUnixMs(dateTime); }

std::int64_t TimeUtil::GetCurrentTimeStamp() { return DateTimeUtils::Clock().UtcNowMs(); }

}  // namespace mavo::sdk::framework
