/*
 * Turns dates into int stamps of whole seconds and reads the current time. Stamps and the current
 * time are shifted by the shared CHEAT_TIME_OFFSET, which a registered reset sets back to 0;
 * START_TIME is not shifted.
 */
#include "game/foundation/TimeUtility.h"

#include "engine/core/ResetRegistry.h"

namespace game {

namespace {

int Stamp(const DateTime& dateTime) {
  std::int64_t seconds = dateTime.Ticks() / TimeUtility::TICK_TO_SECOND - TimeUtility::STAMP_1970_1_1;
  // The low 32 bits, then the offset, wrapping as the stored stamps always have.
  auto low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(seconds));
  // Unsigned addition wraps instead of overflowing: 2147483647 seconds with an offset of 1 returns
  // -2147483648.
  low += static_cast<std::uint32_t>(TimeUtility::CHEAT_TIME_OFFSET.load());
  return static_cast<int>(low);
}

}  // namespace

DateTime TimeUtility::START_TIME() {
  // Converted to local time once, on the first call; later calls return the same value.
  static const DateTime start = DateTime::FromCivil(1970, 1, 1, 0, 0, 0, DateTimeKind::Utc).ToLocalTime();
  return start;
}

int TimeUtility::GetCurrentTimeStamp() { return Stamp(DateTime::UtcNow()); }

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { TimeUtility::CHEAT_TIME_OFFSET = 0; });
}  // namespace

DateTime TimeUtility::GetCurrentTime() { return DateTime::UtcNow().AddSeconds(CHEAT_TIME_OFFSET.load()); }

int TimeUtility::GetTimeStamp(const DateTime& dateTime) { return Stamp(dateTime); }

}  // namespace game
