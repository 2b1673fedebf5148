#pragma once
// One achievement definition: its id, kind, target, default texts and points, and its bindings
// to the outside achievement services (by provider id, exactly; by alias, ignoring case).
// Definitions are made once by the generated table (Achievements) and shared by the whole
// process; only the verified marks of their bindings change, in memory. A copy of a definition
// shares those marks with the original.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/gameservices/ServiceBinding.h"

namespace mavo::sdk::framework::gameservices {

enum class AchievementRecordType : int { Single = 0, Incremental = 1 };

class Achievement {
 public:
  // `ArgumentError` for an empty id or no binding. A later binding of the same provider id (or
  // alias) replaces the earlier one in its place. Target is at least 1, points at least 0.
  static Achievement Create(std::string id, AchievementRecordType type, int target, std::vector<ServiceBinding> bindings,
                            std::string groupId, std::string defaultTitle, std::string defaultDescription,
                            int defaultPoints = 0);

  const std::string& Id() const { return _id; }
  AchievementRecordType Type() const { return _type; }
  int Target() const { return _target; }
  const std::string& GroupId() const { return _groupId; }
  const std::string& DefaultTitle() const { return _defaultTitle; }
  const std::string& DefaultDescription() const { return _defaultDescription; }
  int DefaultPoints() const { return _defaultPoints; }
  bool IsIncremental() const { return _type == AchievementRecordType::Incremental; }

  // In the order they were given.
  std::vector<ServiceBinding> Bindings() const;
  // None for an empty or unknown provider id.
  std::optional<ServiceBinding> TryGetBinding(std::string_view providerId) const;
  bool HasBinding(std::string_view providerId) const;
  // `KeyNotFoundError` "Achievement <id> does not contain binding for provider: <providerId>".
  ServiceBinding GetBinding(std::string_view providerId) const;
  std::optional<ServiceBinding> TryGetBindingByAlias(std::string_view alias) const;
  // The binding's "points" metadata; DefaultPoints when the provider has no binding or the binding
  // no points. A "points" value that is not a whole number throws std::bad_any_cast.
  int GetPoints(std::string_view providerId) const;

  // True when the mark changed; false for an unknown provider or a mark already so.
  bool MarkBindingVerified(std::string_view providerId) const;
  bool MarkBindingUnverified(std::string_view providerId) const;
  bool IsBindingVerified(std::string_view providerId) const;

 private:
  // The one mutable part, shared by a definition and its copies. Read and written under the lock:
  // the games-service check marks bindings while the game reads them.
  struct BindingTable {
    std::mutex mutex;
    std::vector<std::pair<std::string, ServiceBinding>> byProvider;
    std::vector<std::pair<std::string, ServiceBinding>> byAlias;
  };
  bool SetVerified(std::string_view providerId, bool verified) const;

  Achievement() = default;

  std::string _id;
  AchievementRecordType _type = AchievementRecordType::Single;
  int _target = 1;
  std::string _groupId;
  std::string _defaultTitle;
  std::string _defaultDescription;
  int _defaultPoints = 0;
  std::shared_ptr<BindingTable> _bindings;
};

}  // namespace mavo::sdk::framework::gameservices
