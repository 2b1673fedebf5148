#pragma once
// The time left until an event ends, written into a text: whole days and hours while a day or
// more is left ("3d 6h "), then an hours:minutes:seconds clock that counts its own seconds down
// to "00:00:00". One countdown at a time, on two repeating timers owned by this component.
#include <cstdint>
#include <string>

#include "engine/core/TimerOwner.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Singleton.h"
#include "game/foundation/DateTime.h"

namespace engine {
class Text;
}

namespace game {

class CountdownTimer : public engine::MonoSingleton<CountdownTimer> {
 public:
  static engine::MonoSingletonAttribute SingletonAttribute() {
    return {engine::EMonoSingletonType::CreateOnNewObject, false, "", false};
  }

  bool EventIsCountingDown = false;
  float currentTime_Event = 0;  // seconds left in clock mode
  engine::Ref<engine::Text> eventCountdownText;
  DateTime eventEndTime;

  void StartEventCountdown(DateTime endTime, engine::Text* text);
  void SetEventText(DateTime endTime, engine::Text* text);
  void InvokeRepeatingEventUpdateCountdown();
  // Whole days, "d ", hours rounded up by any minutes left, "h ".
  static std::string GetEventFormattedTimeDay(std::int64_t spanTicks);
  static std::string GetEventFormattedTime(float seconds);

  bool IsDayTimerScheduled() const { return static_cast<bool>(_dayTimer); }
  bool IsClockTimerScheduled() const { return static_cast<bool>(_clockTimer); }

  void OnDestroy() override;

 private:
  void UpdateEventCountdownThan1Day();
  void UpdateEventCountdown();
  void Cancel(engine::TimerHandle& handle);
  // Runs `step` now and then every `interval` seconds, its timer kept in `slot`; a step that throws is reported
  // and cancels its timer.
  void Repeat(double interval, void (CountdownTimer::*step)(), engine::TimerHandle CountdownTimer::*slot);
  static std::int64_t SpanTo(const DateTime& end);

  engine::TimerOwner _timers;  // the two repeating counts, which go with the clock
  engine::TimerHandle _dayTimer;
  engine::TimerHandle _clockTimer;
};

}  // namespace game
