/*
 * Keeps plain fields that Create sets once and a binding table that copies share, guarded by the
 * table's mutex. The table holds two lists with their own copies of the bindings, one searched by
 * provider id and one by alias, so a changed mark has to be written to both. Lookups return
 * copies, so a result stays valid after the lock is released. Several queries build on
 * TryGetBinding, which locks by itself; they must not hold the mutex when they call it, as it is
 * not recursive.
 */
#include "framework/gameservices/Achievement.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "framework/gameservices/GameServiceErrors.h"

namespace mavo::sdk::framework::gameservices {
namespace {

using Entries = std::vector<std::pair<std::string, ServiceBinding>>;

// The size test comes first because this form of std::equal reads b for the whole length of a. The
// casts matter because std::tolower is undefined for a negative char.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A linear search, which lets the list keep the order given. The pointer is good only until the
// list grows and, once the table is shared, only under its lock.
template <class Same>
ServiceBinding* Find(Entries& entries, std::string_view key, Same same) {
  for (auto& [name, binding] : entries)
    if (same(name, key)) return &binding;
  return nullptr;
}

bool Exactly(std::string_view a, std::string_view b) { return a == b; }

// Replaces an entry in its place, or appends.
template <class Same>
void Put(Entries& entries, const std::string& key, const ServiceBinding& binding, Same same) {
  if (ServiceBinding* existing = Find(entries, key, same)) {
    *existing = binding;
  } else {
    entries.emplace_back(key, binding);
  }
}

}  // namespace

Achievement Achievement::Create(std::string id, AchievementRecordType type, int target,
                                std::vector<ServiceBinding> bindings, std::string groupId, std::string defaultTitle,
                                std::string defaultDescription, int defaultPoints) {
  if (id.empty()) throw ArgumentError("Achievement id can not be null or empty", "id");
  if (bindings.empty()) throw ArgumentError("Achievement requires at least one provider binding", "bindings");
  // Filling needs no lock, since nobody else can reach the table before the finished Achievement
  // is returned.
  auto table = std::make_shared<BindingTable>();
  for (const ServiceBinding& binding : bindings) {
    Put(table->byProvider, binding.ProviderId(), binding, Exactly);
    // A binding without an alias stays out of this list and is found only by its provider id.
    if (!binding.Alias().empty()) Put(table->byAlias, binding.Alias(), binding, SameIgnoringCase);
  }
  Achievement a;
  a._id = std::move(id);
  a._type = type;
  a._target = std::max(1, target);
  a._groupId = std::move(groupId);
  a._defaultTitle = std::move(defaultTitle);
  a._defaultDescription = std::move(defaultDescription);
  a._defaultPoints = std::max(0, defaultPoints);
  // The private constructor leaves this pointer null and the lookups use it untested, so it must
  // be set before the object is handed out.
  a._bindings = std::move(table);
  return a;
}

// The list is a snapshot: marks changed later do not show in it.
std::vector<ServiceBinding> Achievement::Bindings() const {
  std::lock_guard lock(_bindings->mutex);
  std::vector<ServiceBinding> list;
  list.reserve(_bindings->byProvider.size());
  for (const auto& entry : _bindings->byProvider) list.push_back(entry.second);
  return list;
}

std::optional<ServiceBinding> Achievement::TryGetBinding(std::string_view providerId) const {
  if (providerId.empty()) return std::nullopt;
  std::lock_guard lock(_bindings->mutex);
  if (const ServiceBinding* binding = Find(_bindings->byProvider, providerId, Exactly)) return *binding;
  return std::nullopt;
}

bool Achievement::HasBinding(std::string_view providerId) const { return TryGetBinding(providerId).has_value(); }

ServiceBinding Achievement::GetBinding(std::string_view providerId) const {
  if (std::optional<ServiceBinding> binding = TryGetBinding(providerId)) return *std::move(binding);
  throw KeyNotFoundError("Achievement " + _id + " does not contain binding for provider: " + std::string(providerId));
}

std::optional<ServiceBinding> Achievement::TryGetBindingByAlias(std::string_view alias) const {
  if (alias.empty()) return std::nullopt;
  std::lock_guard lock(_bindings->mutex);
  if (const ServiceBinding* binding = Find(_bindings->byAlias, alias, SameIgnoringCase)) return *binding;
  return std::nullopt;
}

int Achievement::GetPoints(std::string_view providerId) const {
  const std::optional<ServiceBinding> binding = TryGetBinding(providerId);
  std::optional<int> points;
  // The last test covers a key that is present without a number, which falls back to the default.
  // A stored 0 is a value and is returned as 0.
  if (binding && binding->TryGetMetadataValue("points", points) && points) return *points;
  return _defaultPoints;
}

// Can be const because the table sits behind a shared pointer, so the change also shows in the
// copies of this definition.
bool Achievement::SetVerified(std::string_view providerId, bool verified) const {
  // Test and change happen under one lock, so when two threads set the same mark, only one gets
  // true.
  std::lock_guard lock(_bindings->mutex);
  ServiceBinding* binding = Find(_bindings->byProvider, providerId, Exactly);
  if (!binding || binding->IsVerified() == verified) return false;
  *binding = verified ? binding->MarkVerified() : binding->MarkUnverified();
  // The alias list has its own copy; without this step TryGetBindingByAlias would still return the
  // old mark.
  if (!binding->Alias().empty()) Put(_bindings->byAlias, binding->Alias(), *binding, SameIgnoringCase);
  return true;
}

bool Achievement::MarkBindingVerified(std::string_view providerId) const { return SetVerified(providerId, true); }

bool Achievement::MarkBindingUnverified(std::string_view providerId) const { return SetVerified(providerId, false); }

bool Achievement::IsBindingVerified(std::string_view providerId) const {
  // An unknown provider also reads as unverified; HasBinding tells the two cases apart.
  const std::optional<ServiceBinding> binding = TryGetBinding(providerId);
  return binding && binding->IsVerified();
}

}  // namespace mavo::sdk::framework::gameservices
