// The remote-configuration service's experiment assignments.
#include <regex>

#include "engine/storage/Json.h"
#include "framework/core/analytics/contract/AnalyticsUtils.h"
#include "framework/core/log/Log.h"
#include "framework/core/remoteconfig/AbExperimentAssignment.h"
#include "framework/core/remoteconfig/RemoteConfigManager.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/utils/MavoFoundation.h"
#include "platform/remoteconfig/RemoteConfig.h"

namespace mavo::sdk::framework {
namespace {

constexpr std::string_view kPrefix = "mavo_ab_";
// Counted after the prefix has been removed and before "ab_" is put in front.
constexpr std::size_t kMaxNameLength = 20;

std::string Join(const std::set<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

bool EnhancedAbOn() { return RevaRuvCore::CurrentAppSpec()->Deployment().IsEnabledEnhancedMavoAb(); }

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n\f\v");
  return text.substr(first, last - first + 1);
}

// Searches from the start after each removal, so a match formed by the joined remains goes too:
// with "mavo_ab_", "mavo_mavo_ab_ab_x" becomes "mavo_ab_x" and then "x".
std::string RemoveAll(std::string text, std::string_view what) {
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what)) text.erase(at, what.size());
  return text;
}

}  // namespace

// The base class is initialised first, so Join reads the set before it is moved into the member.
InvalidAbPropertyKeysException::InvalidAbPropertyKeysException(std::set<std::string> invalidKeys,
                                                               const std::string& innerMessage)
    : std::runtime_error("InvalidABPropertyKeysException: " + Join(invalidKeys) + " " + innerMessage),
      _invalidKeys(std::move(invalidKeys)) {}

// Splits at the first bar and trims both sides: " A | lvl_5 " gives variant "A" and event "lvl_5",
// "A|B|C" gives "A" and "B|C", and "A" alone gives a variant without an event. On false both
// outputs are empty, whatever they held before.
bool TryParseAbAssignmentValue(const std::string& raw, std::string& variant, std::optional<std::string>& activationEvent) {
  variant.clear();
  activationEvent.reset();
  if (Trim(raw).empty()) return false;
  const auto bar = raw.find('|');
  if (bar == std::string::npos) {
    variant = Trim(raw);
    return !variant.empty();
  }
  // A bar at either end means one side is missing, as in "|x" or "A|"; such a value is rejected
  // whole instead of being read as a plain variant.
  if (bar == 0 || raw.back() == '|') return false;
  std::string v = Trim(raw.substr(0, bar));
  std::string event = Trim(raw.substr(bar + 1));
  if (v.empty() || event.empty()) return false;
  variant = std::move(v);
  activationEvent = std::move(event);
  return true;
}

}  // namespace mavo::sdk::framework

namespace mavo::sdk::framework::core::firebase::remoteconfig {

// Gathers assignments from the members of JSON objects found among the configuration values. A bad
// value or member is skipped without ending the scan. If two members come down to the same
// property name, the one visited later wins.
std::map<std::string, AbExperimentAssignment> RemoteConfigManager::GetAbExperimentAssignments() const {
  static const std::regex kInvalidCharacter("[^a-zA-Z0-9_]");
  std::map<std::string, AbExperimentAssignment> result;
  std::set<std::string> invalid;
  for (const auto& [key, value] : platform::firebase::RemoteConfig::Instance().AllValues()) {
    const std::string& text = value.text;
    // A text search before parsing, so ordinary values that are not JSON are passed over without a
    // warning.
    if (text.find(kPrefix) == std::string::npos) continue;
    engine::Json object;
    try {
      object = engine::ParseJsonOrThrow(text);
    } catch (const std::exception& e) {
      Log::W(std::string("decode json error! ") + e.what(), "RemoteConfig");
      continue;
    }
    if (!object.is_object() || object.empty()) continue;
    for (const auto& [member, memberValue] : object.items()) {
      if (member.find(kPrefix) == std::string::npos) continue;
      std::string name = RemoveAll(member, kPrefix);
      // A name with a character outside letters, digits and underscore is reported and dropped,
      // while one that is merely too long is reported but kept, cut to its first 20 characters.
      if (std::regex_search(name, kInvalidCharacter)) {
        Log::W("abName(" + name + ") length is invalid! " + name, "RemoteConfig");
        invalid.insert(name);
        continue;
      }
      if (name.size() > kMaxNameLength) {
        invalid.insert(name);
        name.resize(kMaxNameLength);
      }
      // A string is taken without its JSON quotes and other types as their JSON text, so 3 becomes
      // "3". Null becomes an empty text, which the parser below rejects.
      const std::string raw = memberValue.is_null()     ? std::string()
                              : memberValue.is_string() ? memberValue.get<std::string>()
                                                        : memberValue.dump();
      std::string variant;
      std::optional<std::string> activation;
      if (TryParseAbAssignmentValue(raw, variant, activation)) {
        const std::string property = "ab_" + name;
        result[property] = AbExperimentAssignment{property, variant, activation};
        Log::I("abName: " + property + " value: " + raw);
      } else {
        Log::W("ignore invalid AB assignment. key=" + name + ", value=" + raw, "RemoteConfig");
      }
    }
  }
  // Reported once per call with all the names together, as an exception object that is never
  // thrown, so the assignments found are still returned.
  if (!invalid.empty())
    AnalyticsUtils::LogException(std::make_exception_ptr(InvalidAbPropertyKeysException(invalid)));
  return result;
}

// Rescans the configuration values on each call and keeps just the variants; activation events are
// left out.
std::map<std::string, std::string> RemoteConfigManager::GetAbProperties() const {
  std::map<std::string, std::string> properties;
  for (const auto& [key, assignment] : GetAbExperimentAssignments()) properties[key] = assignment.Variant;
  return properties;
}

}  // namespace mavo::sdk::framework::core::firebase::remoteconfig

namespace mavo::sdk::framework::core::firebase::remoteconfig {

// Registers the transmitter first and then joins the assignment feed, each only if its hook is
// set. Exceptions end in a warning, so a failure here does not reach the caller.
void RemoteConfigManager::PrepareAbExperiments() {
  try {
    if (!EnhancedAbOn()) {
      Log::I("[RemoteConfig] skip MavoAbTransmitter auto registration: deployment gate disabled.", "RemoteConfig");
      return;
    }
    const AnalyticsHooks hooks = AnalyticsHooksNow();
    if (hooks.registerAbTransmitter) {
      if (hooks.registerAbTransmitter()) {
        Log::I("[RemoteConfig] MavoAbTransmitter auto registered.", "RemoteConfig");
      } else {
        Log::D("[RemoteConfig] MavoAbTransmitter already registered.", "RemoteConfig");
      }
    }
    // Joins only while no feed is live, so a repeated call does not replace a running one.
    if (hooks.joinAbExperiments && _abAssignmentFeed.IsDisposed()) _abAssignmentFeed = hooks.joinAbExperiments(*this);
  } catch (...) {
    Log::W("[RemoteConfig] auto register MavoAbTransmitter failed: " + MavoFoundation::MessageOf(std::current_exception()),
           "RemoteConfig");
  }
}

}  // namespace mavo::sdk::framework::core::firebase::remoteconfig
