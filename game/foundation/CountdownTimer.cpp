/*
 * Shows the time left until an end time in a text, in one of two modes. From a day upwards a
 * 60-second timer reads the clock again and shows days and hours; below a day a one-second timer
 * counts down a stored number of seconds. InvokeRepeatingEventUpdateCountdown picks the mode, and
 * the day timer calls it again to hand over once less than a day is left. `EventIsCountingDown`
 * gates both steps and must be true before a timer starts.
 */
#include "game/foundation/CountdownTimer.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/ui/Text.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"

namespace game {
namespace {

constexpr std::int64_t kTicksPerMinute = 60 * DateTime::kTicksPerSecond;
constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;

}  // namespace

// In ticks, and negative once the end has passed.
std::int64_t CountdownTimer::SpanTo(const DateTime& end) { return end.Ticks() - DateTime::Now().Ticks(); }

std::string CountdownTimer::GetEventFormattedTimeDay(std::int64_t spanTicks) {
  const std::int64_t days = spanTicks / DateTime::kTicksPerDay;
  const std::int64_t rest = spanTicks % DateTime::kTicksPerDay;
  std::int64_t hours = rest / kTicksPerHour;
  // Any started minute rounds the hours up: 1 day, 2 hours and 30 minutes reads "1d 3h ". Leftover
  // seconds alone do not, so 2 hours and 40 seconds stays at 2.
  if ((rest % kTicksPerHour) / kTicksPerMinute != 0) ++hours;
  return std::to_string(days) + "d " + std::to_string(hours) + "h ";
}

// 3725 seconds gives 1 hour, then 125 left for 2 minutes, then 5 seconds: "01:02:05". Hours are
// not wrapped into days.
std::string CountdownTimer::GetEventFormattedTime(float seconds) {
  const double s = seconds;
  const long h = static_cast<long>(std::floor(s / 3600));
  const long m = static_cast<long>(std::floor(std::fmod(s, 3600) / 60));
  const long sec = static_cast<long>(std::floor(std::fmod(s, 60)));
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%02ld:%02ld:%02ld", h, m, sec);
  return buffer;
}

void CountdownTimer::StartEventCountdown(DateTime endTime, engine::Text* text) {
  SetEventText(endTime, text);
  // The text is set even when no countdown starts. While one is running it keeps its own end time,
  // and this call only changes which text it writes to.
  if (EventIsCountingDown || DateTime::Now() > endTime) return;
  eventEndTime = endTime;
  InvokeRepeatingEventUpdateCountdown();
}

void CountdownTimer::SetEventText(DateTime endTime, engine::Text* text) {
  eventCountdownText = text;
  if (!text) return;
  const std::int64_t span = SpanTo(endTime);
  if (span >= DateTime::kTicksPerDay) {
    text->text = GetEventFormattedTimeDay(span);
  } else if (EventIsCountingDown) {
    // Uses the running count rather than the clock, so a newly attached text agrees with the next
    // tick.
    text->text = GetEventFormattedTime(currentTime_Event);
  } else {
    const double seconds = static_cast<double>(span) / DateTime::kTicksPerSecond;
    text->text = GetEventFormattedTime(seconds > 0 ? static_cast<float>(seconds) : 0.0f);
  }
}

void CountdownTimer::InvokeRepeatingEventUpdateCountdown() {
  const std::int64_t span = SpanTo(eventEndTime);
  if (span < DateTime::kTicksPerDay) {
    // A timer that already exists is left alone, so repeated calls do not make the count run twice
    // as fast.
    if (_clockTimer) return;
    currentTime_Event = static_cast<float>(static_cast<double>(span) / DateTime::kTicksPerSecond);
    // Set before Repeat, whose immediate first run would otherwise return at the flag check. That
    // run also takes off the first second, so a span of 90 seconds starts at "00:01:29".
    EventIsCountingDown = true;
    Repeat(1, &CountdownTimer::UpdateEventCountdown, &CountdownTimer::_clockTimer);
  } else {
    if (_dayTimer) return;
    EventIsCountingDown = true;
    Repeat(60, &CountdownTimer::UpdateEventCountdownThan1Day, &CountdownTimer::_dayTimer);
  }
}

void CountdownTimer::UpdateEventCountdownThan1Day() {
  if (!EventIsCountingDown) return;
  const std::int64_t span = SpanTo(eventEndTime);
  if (engine::Text* text = eventCountdownText.Get()) text->text = GetEventFormattedTimeDay(span);
  if (span >= DateTime::kTicksPerDay) return;
  // Clears the flag and the day timer before choosing again. The clock step then runs at once and
  // replaces the day text written above.
  EventIsCountingDown = false;
  Cancel(_dayTimer);
  InvokeRepeatingEventUpdateCountdown();
}

void CountdownTimer::UpdateEventCountdown() {
  if (!EventIsCountingDown) return;
  currentTime_Event -= 1;
  // The last tick may take the count below zero: the clock shows 0 rather than negative digits.
  const bool done = currentTime_Event <= 0;
  if (done) currentTime_Event = 0;
  if (engine::Text* text = eventCountdownText.Get()) text->text = GetEventFormattedTime(currentTime_Event);
  if (done) {
    EventIsCountingDown = false;
    Cancel(_clockTimer);
  }
}

// `slot` names the member that holds the timer's handle, which lets one function serve both
// timers. A step that throws a standard exception is reported and its timer cancelled, so the same
// failure does not return on each tick.
void CountdownTimer::Repeat(double interval, void (CountdownTimer::*step)(), engine::TimerHandle CountdownTimer::*slot) {
  auto run = [this, step, slot] {
    try {
      (this->*step)();
    } catch (const std::exception& error) {
      FirebaseExtension::LogException(std::current_exception());
      GameLog::LogError(std::string("CountdownTimer: ") + error.what());
      Cancel(this->*slot);
    }
  };
  // The first run is at once; the handle is stored first so the step can cancel itself.
  this->*slot = _timers.Every(interval, run);
  run();
}

void CountdownTimer::Cancel(engine::TimerHandle& handle) { _timers.Cancel(handle); }

// The repeating callbacks hold a plain `this`, so both timers must be cancelled before the
// component goes away.
void CountdownTimer::OnDestroy() {
  Cancel(_dayTimer);
  Cancel(_clockTimer);
}

}  // namespace game
