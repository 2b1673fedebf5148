/*
 * Holds a set of analytics channels as a small immutable value, one bit per channel. Merge and
 * RemoveCapability return a new set and leave the old one as it was. AppEventOptions carries such
 * a set with an event.
 */
#pragma once
// The analytics channels of one call, as bits: Firebase 1, Facebook 2, the maker's uploader 4,
// Adjust 8, ThinkingData 16, AppsFlyer 32.
#include <string>

namespace mavo::sdk::framework {

class AnalyticsCapabilities {
 public:
  static constexpr int Firebase = 1;
  static constexpr int Facebook = 2;
  static constexpr int Mavo = 4;
  static constexpr int Adjust = 8;
  static constexpr int ThinkingData = 16;
  static constexpr int AppsFlyer = 32;
  static constexpr int All = 63;

  constexpr AnalyticsCapabilities() = default;
  // Explicit, so a plain int never turns into a set by accident. The value is not checked against
  // All.
  constexpr explicit AnalyticsCapabilities(int value) : _value(value) {}

  static constexpr AnalyticsCapabilities Of(bool firebase, bool facebook, bool mavo, bool adjust, bool thinkingData,
                                            bool appsFlyer) {
    return AnalyticsCapabilities((firebase ? Firebase : 0) | (facebook ? Facebook : 0) | (mavo ? Mavo : 0) |
                                 (adjust ? Adjust : 0) | (thinkingData ? ThinkingData : 0) |
                                 (appsFlyer ? AppsFlyer : 0));
  }
  static constexpr AnalyticsCapabilities EmptyCapabilities() { return AnalyticsCapabilities(0); }
  // 7 = 1 + 2 + 4: Firebase, Facebook and Mavo.
  static constexpr AnalyticsCapabilities StandardCapabilities() { return AnalyticsCapabilities(7); }
  // 15 adds Adjust to the standard set. ThinkingData and AppsFlyer are not in it; All (63) has
  // them.
  static constexpr AnalyticsCapabilities FullCapabilities() { return AnalyticsCapabilities(15); }

  int Value() const { return _value; }
  // Needs every given bit: a set of 5 has 4 but not 6, since 5 & 6 is 4. With `bits` 0 the answer
  // is true.
  bool HasCapability(int bits) const { return (_value & bits) == bits; }
  // One shared bit is enough: 5 and 6 share 4.
  bool HasAnyCapability(AnalyticsCapabilities other) const { return (_value & other._value) != 0; }
  AnalyticsCapabilities Merge(AnalyticsCapabilities other) const { return AnalyticsCapabilities(_value | other._value); }
  // Removing 2 from 7 leaves 5; a bit that is not set changes nothing.
  AnalyticsCapabilities RemoveCapability(int bits) const { return AnalyticsCapabilities(_value & ~bits); }
  bool operator==(const AnalyticsCapabilities&) const = default;
  std::string ToString() const { return "Capabilities: " + std::to_string(_value); }

 private:
  int _value = 0;
};

// The options of one event: its channels (the parameter convertors come with the analytics hub).
struct AppEventOptions {
  // Empty by default, so channels must be set explicitly.
  AnalyticsCapabilities Capabilities;
};

}  // namespace mavo::sdk::framework
