#pragma once
// The last provider step of any unlock or increment, process-wide: which provider, which
// operation, whether it succeeded and the error's message. The local provider reads the provider
// id to file its record under the binding of the service asked just before it.
#include <optional>
#include <string>

namespace mavo::sdk::framework::gameservices {

enum class AchievementOperation : int { None = 0, Reveal = 1, Unlock = 2, Increment = 3, Assign = 4 };

class AchievementDiagnostics {
 public:
  struct Snapshot {
    std::string LastProviderId;
    AchievementOperation LastOperation = AchievementOperation::None;
    bool LastSucceeded = false;
    std::optional<std::string> LastError;
  };

  // The four values in one step (provider steps run on several threads).
  static void Update(AchievementOperation operation, std::string providerId, bool succeeded,
                     std::optional<std::string> error);
  static Snapshot Current();
  static std::string LastProviderId();
};

}  // namespace mavo::sdk::framework::gameservices
