#pragma once
// The haptics package: plays one haptic of a kind on the device's actuator. A desktop has
// none, so every call goes to a recorder that tests and the developer tools read.
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The package's kinds and numbering.
enum class HapticType {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
};

inline constexpr int kHapticTypeCount = 7;

const char* HapticTypeName(HapticType type);

enum class HapticCall { Play, Prepare, Release, SetEnabled };

struct HapticEvent {
  HapticCall call = HapticCall::Play;
  HapticType type = HapticType::Selection;  // Play only
  bool delivered = false;   // Play: it reached the actuator (enabled, supported and a valid kind)
  bool enabled = true;      // SetEnabled: the new value
  std::int64_t frame = 0;   // engine frame count at the call (0 without an engine)
};

class Haptics {
 public:
  // Plays the kind once and returns at once. Dropped while disabled or unsupported, and for
  // numbers outside the seven kinds.
  static void Play(HapticType type);
  // Prepares and releases the haptic engine on platforms that have one; harmless elsewhere.
  static void Prepare();
  static void Release();
  static bool IsPrepared();

  static bool IsSupported();
  // Lets a run act as a device without haptics.
  static void SetSupported(bool supported);
  static bool Enabled();
  static void SetEnabled(bool enabled);

  static const std::vector<HapticEvent>& Events();
  // The kinds that reached the actuator, in order.
  static std::vector<HapticType> Delivered();
  // Forgets the events and restores supported, enabled and unprepared.
  static void Reset();
};

}  // namespace engine
