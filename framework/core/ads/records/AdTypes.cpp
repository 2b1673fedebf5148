/*
 * Turns the ad enumerations into the texts that logs and records carry, numbers and time-stamps
 * show opportunities, and reads event arguments as the type a caller asks for. The ToString and
 * SessionId texts are built on the name functions. The bundle getters follow one path: find the
 * key, convert the held variant, and fall back to the caller's default. The opportunity counter is
 * the one piece of shared mutable state, and it is atomic, so two threads cannot draw the same
 * number.
 */
#include "framework/core/ads/records/AdTypes.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "framework/core/utils/DateTimeUtils.h"
#include "framework/core/utils/DictionaryExtensions.h"

namespace mavo::sdk::framework {
namespace {

// The static is set up on first use, so code running during static initialisation also finds it
// ready. Create increments before it reads, which makes the first number 1.
std::atomic<int32_t>& OpportunitySequence() {
  static std::atomic<int32_t> sequence{0};
  return sequence;
}

// std::tolower is undefined for a negative char, so each byte passes through unsigned char first.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trimmed(const std::string& text) {
  const auto begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  // For " 42 " the first kept index is 1 and the last is 2, so the length is 2 - 1 + 1 = 2.
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// A null has no number, a flag counts as 1 or 0, and a text must be a number from end to end once
// trimmed.
std::optional<double> NumberOf(const ObjectValue& value) {
  return std::visit(
      [](const auto& v) -> std::optional<double> {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) {
          return std::nullopt;
        } else if constexpr (std::is_same_v<V, bool>) {
          return v ? 1.0 : 0.0;
        } else if constexpr (std::is_same_v<V, std::string>) {
          const std::string text = Trimmed(v);
          if (text.empty()) return std::nullopt;
          char* end = nullptr;
          const double parsed = std::strtod(text.c_str(), &end);
          // strtod stops at the first character it cannot use, so "12abc" ends early and is
          // refused. The finite check refuses "inf", "nan" and an overflowing "1e999".
          if (end != text.c_str() + text.size() || !std::isfinite(parsed)) return std::nullopt;
          return parsed;
        } else {
          return static_cast<double>(v);
        }
      },
      value);
}

}  // namespace

const char* ToAdTypeName(AdType type) {
  switch (type) {
    case AdType::Banner: return "banner";
    case AdType::Interstitial: return "interstitial";
    case AdType::Rewarded: return "rewarded_video";
    case AdType::Mrec: return "mrec";
    case AdType::Native: return "native";
    case AdType::Unknown: break;
  }
  return "unknown";
}

const char* AdTypeMemberName(AdType type) {
  static constexpr const char* kTypes[] = {"Banner", "Interstitial", "Rewarded", "Mrec", "Native", "Unknown"};
  const int index = static_cast<int>(type);
  return index >= 0 && index <= 5 ? kTypes[index] : "Unknown";
}

const char* AdCauseName(AdCause cause) {
  // Indexed by the enumeration's number, so the order must match AdCause: 14 gives "UnknownError".
  // A new cause needs its name at the same position here.
  static constexpr const char* kNames[] = {
      "Success",       "DelayedSuccess", "DisplayFailed", "AlreadyLoaded", "LoadFailed",     "RequestFailed",
      "DisabledScene", "AdsDisabled",    "InvalidRequest", "TooFrequent",  "Canceled",       "InternalError",
      "LoadTimeout",   "RewardedFailed", "UnknownError",  "LifecycleError", "ShowTimeout",   "Conflict",
      "PremiumNoAds",  "Ignore",         "SdkNotReady",   "NoResponse",    "NotImpl",        "InvalidInstance",
      "AdsIncomplete", "FakeAds",        "NotReady",      "ImpCap"};
  const int index = static_cast<int>(cause);
  return index >= 0 && index < static_cast<int>(std::size(kNames)) ? kNames[index] : "UnknownError";
}

std::string ToOpportunityResult(AdCause cause) {
  switch (cause) {
    case AdCause::Success: return "preload_success";
    case AdCause::DelayedSuccess: return "delayed_success";
    case AdCause::RequestFailed: return "request_failed";
    case AdCause::DisabledScene: return "disabled_scene";
    case AdCause::InvalidRequest: return "invalid_request";
    case AdCause::TooFrequent: return "too_frequent";
    case AdCause::Canceled: return "user_cancel";
    case AdCause::LoadTimeout: return "load_timeout";
    case AdCause::Conflict: return "conflict";
    case AdCause::PremiumNoAds: return "premium_no_ads";
    case AdCause::SdkNotReady: return "sdk_not_ready";
    case AdCause::InvalidInstance: return "invalid_instance";
    case AdCause::ImpCap: return "imp_cap";
    default: break;
  }
  const int value = static_cast<int>(cause);
  // Tested before the name lookup, because AdCauseName turns an outside number into "UnknownError"
  // and the number would be lost. 40 gives "unknown_40", DisplayFailed gives
  // "unknown_displayfailed". The bound takes ImpCap as the last member, so a cause added after it
  // must move the bound.
  if (value < 0 || value > static_cast<int>(AdCause::ImpCap)) return "unknown_" + std::to_string(value);
  return "unknown_" + Lower(AdCauseName(cause));
}

const char* AdStateName(AdState state) {
  // Unknown is -100, so these values cannot index a table as the causes do.
  switch (state) {
    case AdState::Created: return "Created";
    case AdState::Loading: return "Loading";
    case AdState::Failed: return "Failed";
    case AdState::Loaded: return "Loaded";
    case AdState::Unknown: break;
  }
  return "Unknown";
}

std::string AdsResult::ToString() const {
  return std::string("AdsResult{Type: ") + AdTypeMemberName(Type) + ", Cause: " + AdCauseName(Cause) +
         ", InternalCause: " + InternalCause + "}";
}

// --- opportunity ---

AdOpportunity AdOpportunity::Create(framework::AdType type, std::string scene) {
  return AdOpportunity(type, std::move(scene), DateTimeUtils::CurrentTimeInMillis(), ++OpportunitySequence());
}

std::string AdOpportunity::SessionId() const {
  // Two chances for one scene in the same millisecond still differ by their sequence number.
  return "[" + std::to_string(_sequence) + "]#" + AdTypeMemberName(_type) + "#" + _scene + "#" + std::to_string(_at);
}

int32_t AdOpportunity::Elapsed() const {
  const int64_t elapsed = DateTimeUtils::CurrentTimeInMillis() - _at;
  return static_cast<int32_t>(elapsed);
}

std::string AdOpportunity::AdFormat() const {
  switch (_type) {
    case framework::AdType::Interstitial: return "INTER";
    case framework::AdType::Rewarded: return "REWARDED";
    case framework::AdType::Native: return "NATIVE";
    default: return "NOT_SUPPORTED";
  }
}

std::string AdOpportunity::ToString() const {
  return std::string("AdOpportunity{AdType=") + AdTypeMemberName(_type) + ", Scene='" + _scene +
         "', At=" + std::to_string(_at) + "}";
}

// --- bundle ---

std::string AdsBundle::GetString(const std::string& key, std::string defaultValue) const {
  auto found = Arguments.find(key);
  // A null held under the key counts as absent.
  if (found == Arguments.end() || IsNull(found->second)) return defaultValue;
  return DictionaryExtensions::TextOf(found->second);
}

int32_t AdsBundle::GetInt(const std::string& key, int32_t defaultValue) const {
  auto found = Arguments.find(key);
  if (found == Arguments.end()) return defaultValue;
  if (auto* text = std::get_if<std::string>(&found->second)) {
    // A text must hold a whole number.
    const std::string trimmed = Trimmed(*text);
    int32_t parsed = 0;
    auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), parsed);
    // from_chars takes no plus sign, fraction or exponent, so "+5", "2.0" and "1e3" give the
    // default, as does a number beyond 32 bits.
    return error == std::errc() && end == trimmed.data() + trimmed.size() && !trimmed.empty() ? parsed : defaultValue;
  }
  const std::optional<double> number = NumberOf(found->second);
  // The range is tested on the double, before narrowing could overflow.
  if (!number || *number < std::numeric_limits<int32_t>::min() || *number > std::numeric_limits<int32_t>::max())
    return defaultValue;
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  return static_cast<int32_t>(std::lround(*number));
}

double AdsBundle::GetDouble(const std::string& key, double defaultValue) const {
  auto found = Arguments.find(key);
  if (found == Arguments.end()) return defaultValue;
  // Texts go through strtod here, so "1e3" gives 1000 although GetInt refuses it.
  return NumberOf(found->second).value_or(defaultValue);
}

bool AdsBundle::GetBool(const std::string& key, bool defaultValue) const {
  auto found = Arguments.find(key);
  if (found == Arguments.end()) return defaultValue;
  if (auto* text = std::get_if<std::string>(&found->second)) {
    const std::string lowered = Lower(Trimmed(*text));
    if (lowered == "true") return true;
    if (lowered == "false") return false;
  }
  // A text other than "true" or "false", even "1", gives the default; the non-zero test below is
  // for flags and numbers.
  if (std::holds_alternative<std::string>(found->second) || IsNull(found->second)) return defaultValue;
  const std::optional<double> number = NumberOf(found->second);
  return number ? *number != 0 : defaultValue;
}

}  // namespace mavo::sdk::framework
