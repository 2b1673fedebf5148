#pragma once
// Experiment assignments read from remote values: members named with the prefix "mavo_ab_" in a
// JSON object value, each "variant" or "variant|activation event".
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

namespace mavo::sdk::framework {

struct AbExperimentAssignment {
  std::string AbPropertyKey;  // "ab_" + experiment name
  std::string Variant;
  std::optional<std::string> ActivationEvent;
  bool RequiresActivation() const { return ActivationEvent && !ActivationEvent->empty(); }
  bool operator==(const AbExperimentAssignment&) const = default;
};

// Experiment names that were refused or cut, reported once per extraction.
class InvalidAbPropertyKeysException : public std::runtime_error {
 public:
  explicit InvalidAbPropertyKeysException(std::set<std::string> invalidKeys, const std::string& innerMessage = "");
  const std::set<std::string>& InvalidKeys() const { return _invalidKeys; }

 private:
  std::set<std::string> _invalidKeys;
};

// "B" → B; "B|level_start" → B activated by level_start; blank text, an empty side or a bar at
// either end fails.
bool TryParseAbAssignmentValue(const std::string& raw, std::string& variant, std::optional<std::string>& activationEvent);

}  // namespace mavo::sdk::framework
