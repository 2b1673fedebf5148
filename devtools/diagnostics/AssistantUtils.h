#pragma once
// Small shared pieces of the panel: local time texts for Unix times of any unit, a stable colour
// class per key out of a pool of 20, and the visual-state classes.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace engine::elements {
class VisualElement;
}

namespace devtools {

class AssistantTimeFormatter {
 public:
  // Microseconds: Unix seconds up to the threshold reach past what a nanosecond clock holds.
  using TimePoint = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;
  using ClockTime = std::chrono::system_clock::time_point;
  static constexpr const char* LocalDateTimeFormat = "%Y-%m-%d %H:%M:%S";
  static constexpr int64_t MillisecondsThreshold = 100000000000LL;
  static constexpr int64_t MicrosecondsThreshold = 100000000000000LL;
  static constexpr int64_t NanosecondsThreshold = 100000000000000000LL;

  // "yyyy-MM-dd HH:mm:ss" in local time.
  static std::string FormatLocal(TimePoint time);
  static std::string FormatLocal(ClockTime time);
  // Seconds, milliseconds, microseconds or nanoseconds by size; 0 or less is no time.
  static std::optional<TimePoint> TryParseUnixTime(int64_t value);
  static std::optional<std::string> FormatUnixTime(const std::string& prefix, std::optional<int64_t> value);
  static std::optional<std::string> FormatUnixTime(const std::string& prefix, std::optional<uint64_t> value);
  static std::string FormatUnixTimeOrUnknown(const std::string& prefix, int64_t value);
  static std::optional<std::string> FormatDateTime(const std::string& prefix, std::optional<ClockTime> value);
  static std::string FormatDateTimeOrUnknown(const std::string& prefix, std::optional<ClockTime> value);
};

class AssistantColorPoolIndex {
 public:
  static constexpr int Count = 20;
  static constexpr const char* ClassPrefix = "assistant-color-pool-";
  static const std::array<std::string, Count>& Classes();
  // FNV-1a over the key's UTF-16 code units, mod 20.
  static int StableIndex(const std::string& key);
  static int WrapIndex(int index);
  static const std::string& GetClass(int index) { return Classes()[static_cast<size_t>(WrapIndex(index))]; }
  static const std::string& GetClassForKey(const std::string& key) { return GetClass(StableIndex(key)); }
  // Removes every pool class, then adds the key's (nothing for an empty key).
  static void ApplyByKey(engine::elements::VisualElement& element, const std::string& key);
  static void ApplyByIndex(engine::elements::VisualElement& element, int index);
  static void Clear(engine::elements::VisualElement& element);
};

enum class AssistantVisualState {
  Idle = 0,
  Pressed = 1,
  Disabled = 2,
  Selected = 3,
  Active = 4,
  Error = 5,
  Warning = 6,
  Success = 7,
  Info = 8,
};

// Case-insensitive text tests of the pages' filters (ASCII letters fold; others compare as they are).
class AssistantText {
 public:
  static std::string Lower(std::string text);
  static bool EqualsIgnoreCase(const std::string& a, const std::string& b);
  // An empty value or keyword never contains anything.
  static bool ContainsIgnoreCase(const std::string& value, const std::string& keyword);
  // Blank: ""; otherwise trimmed.
  static std::string NormalizeKeyword(const std::string& text);
  static std::string Trim(const std::string& text);
};

class AssistantStateIndex {
 public:
  static constexpr const char* DraggingClass = "is-dragging";
  // Each state's class on exactly when it is the given state; Idle switches all off.
  static void Apply(engine::elements::VisualElement& element, AssistantVisualState state);
};

}  // namespace devtools
