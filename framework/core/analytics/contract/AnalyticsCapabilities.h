/*
 * Holds a set of analytics channels in one int and offers set operations on it. No method changes
 * the object: merging, removing and copying each answer a new value, so instances can be passed
 * and kept by value. A default-constructed one has no channel.
 */
#pragma once
// The analytics channels of one call, as bits: Firebase 1, Facebook 2, the maker's uploader 4,
// Adjust 8, ThinkingData 16, AppsFlyer 32.
#include <optional>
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
  // The sum of the six bits above, 1 + 2 + 4 + 8 + 16 + 32; a new channel bit must be added here,
  // in Of, in CopyWith and in FlagStr.
  static constexpr int All = 63;

  constexpr AnalyticsCapabilities() = default;
  // The value is not checked: bits outside the six channels stay in it and count in comparisons,
  // but FlagStr does not show them.
  constexpr explicit AnalyticsCapabilities(int value) : _value(value) {}

  // Six bools in a row: the compiler cannot catch swapped arguments, so callers must keep this
  // order.
  static constexpr AnalyticsCapabilities Of(bool firebase, bool facebook, bool mavo, bool adjust, bool thinkingData,
                                            bool appsFlyer) {
    return AnalyticsCapabilities((firebase ? Firebase : 0) | (facebook ? Facebook : 0) | (mavo ? Mavo : 0) |
                                 (adjust ? Adjust : 0) | (thinkingData ? ThinkingData : 0) |
                                 (appsFlyer ? AppsFlyer : 0));
  }
  static constexpr AnalyticsCapabilities EmptyCapabilities() { return AnalyticsCapabilities(0); }
  static constexpr AnalyticsCapabilities FirebaseCapabilities() { return AnalyticsCapabilities(Firebase); }
  static constexpr AnalyticsCapabilities FacebookCapabilities() { return AnalyticsCapabilities(Facebook); }
  static constexpr AnalyticsCapabilities MavoCapabilities() { return AnalyticsCapabilities(Mavo); }
  static constexpr AnalyticsCapabilities AdjustCapabilities() { return AnalyticsCapabilities(Adjust); }
  static constexpr AnalyticsCapabilities ThinkingDataCapabilities() { return AnalyticsCapabilities(ThinkingData); }
  static constexpr AnalyticsCapabilities AppsFlyerCapabilities() { return AnalyticsCapabilities(AppsFlyer); }
  // 5 is Firebase 1 + the maker's uploader 4.
  static constexpr AnalyticsCapabilities FirebaseAndMavoCapabilities() { return AnalyticsCapabilities(5); }
  static constexpr AnalyticsCapabilities StandardCapabilities() { return AnalyticsCapabilities(7); }
  // 15 covers the first four channels only; ThinkingData (16) and AppsFlyer (32) are left out, so
  // this is not the same as All.
  static constexpr AnalyticsCapabilities FullCapabilities() { return AnalyticsCapabilities(15); }

  int Value() const { return _value; }
  // Every asked bit must be set, while HasAnyCapability is content with one. With value 5, asking
  // for 7 fails here because 5 & 7 is 5, yet HasAnyCapability with 7 is true. Asking for 0 is
  // always true here and always false there.
  bool HasCapability(int bits) const { return (_value & bits) == bits; }
  bool HasAnyCapability(AnalyticsCapabilities other) const { return (_value & other._value) != 0; }
  AnalyticsCapabilities Merge(AnalyticsCapabilities other) const { return AnalyticsCapabilities(_value | other._value); }
  // Clearing a bit that is not set changes nothing: 7 without 2 gives 5, and 5 without 2 stays 5.
  AnalyticsCapabilities RemoveCapability(int bits) const { return AnalyticsCapabilities(_value & ~bits); }
  // Replaces the given flags and keeps the others.
  AnalyticsCapabilities CopyWith(std::optional<bool> firebase = std::nullopt, std::optional<bool> facebook = std::nullopt,
                                 std::optional<bool> mavo = std::nullopt, std::optional<bool> adjust = std::nullopt,
                                 std::optional<bool> thinkingData = std::nullopt,
                                 std::optional<bool> appsFlyer = std::nullopt) const {
    int v = _value;
    // An absent flag leaves its bit alone, which differs from false, which clears it. From 5,
    // firebase false and facebook true give 4, then 6.
    auto apply = [&v](std::optional<bool> on, int bit) {
      if (on) v = *on ? (v | bit) : (v & ~bit);
    };
    apply(firebase, Firebase);
    apply(facebook, Facebook);
    apply(mavo, Mavo);
    apply(adjust, Adjust);
    apply(thinkingData, ThinkingData);
    apply(appsFlyer, AppsFlyer);
    return AnalyticsCapabilities(v);
  }
  // Six characters, Firebase, Facebook, the maker's uploader ("R"), Adjust, ThinkingData and
  // AppsFlyer in that order: the channel's letter when set, "-" when not.
  std::string FlagStr() const {
    static constexpr char kLetters[] = "FMRATY";
    // Runs parallel to kLetters: the same index must mean the same channel in both. Value 5 gives
    // "F-R---".
    static constexpr int kBits[] = {Firebase, Facebook, Mavo, Adjust, ThinkingData, AppsFlyer};
    std::string out(6, '-');
    for (int i = 0; i < 6; ++i) {
      if (_value & kBits[i]) out[i] = kLetters[i];
    }
    return out;
  }
  bool operator==(const AnalyticsCapabilities&) const = default;
  std::string ToString() const { return "Capabilities: " + std::to_string(_value); }

 private:
  int _value = 0;
};

}  // namespace mavo::sdk::framework
