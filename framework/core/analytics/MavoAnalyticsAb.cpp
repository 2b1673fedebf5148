// The hub's A/B properties: which experiment assignments are injected (at once, or once one of
// their activation events was seen), and the activation state kept in the store.
#include <algorithm>
#include <stdexcept>

#include "engine/core/Async.h"
#include "framework/core/analytics/MavoAbTransmitter.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/log/Log.h"
#include "framework/core/remoteconfig/AbExperimentAssignment.h"
#include "framework/core/remoteconfig/RemoteConfigManager.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "Analytics";
// The store's group holds two families of names: this prefix marks an experiment property seen as
// assigned, the next one a property whose activation event has come. The rest of the name is the
// property itself.
constexpr const char* kTestPrefix = "abtest_";
constexpr const char* kActivationPrefix = "abactivation_";
constexpr const char* kGroupTag = "mavo_ab";

bool EnhancedAbOn() {
  return RevaRuvCore::CurrentAppSpec()->Deployment().IsEnabledEnhancedMavoAb();
}

// Searching backwards from position 0 can match at the very start and nowhere else, so this tests
// the prefix without scanning the text.
bool Starts(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Every changed set of assignments handed to the hub (the returned subscription is the service's own).
bool RegisterAbTransmitter() {
  // Answers false when a transmitter is there already, true when this call added it. The
  // registration returns nothing, so a second lookup is how a refused one shows, and it is turned
  // into an exception for the hook's caller.
  MavoAnalytics& hub = MavoAnalytics::Instance();
  if (hub.GetTransmitter<MavoAbTransmitter>()) return false;
  hub.RegisterTransmitter(std::make_shared<MavoAbTransmitter>());
  if (!hub.GetTransmitter<MavoAbTransmitter>()) throw std::runtime_error("the hub's registration is closed");
  return true;
}

// The subscription's callback compares each active snapshot's assignments with the last set it
// handed on. The remembered set starts as an empty optional, which differs from every map, so the
// first active snapshot reaches the hub even when it assigns nothing.
engine::Subscription JoinAbExperiments(RemoteConfigManager& manager) {
  // The hub hears the assignments when they change, not at every snapshot.
  auto last = std::make_shared<std::optional<std::map<std::string, AbExperimentAssignment>>>();
  RemoteConfigManager* service = &manager;
  return manager.ObserveConfigGetter().Subscribe([service, last](const RemoteConfigManager::Getter& snapshot) {
    // A missing or inactive snapshot leaves the remembered set untouched, so it cannot pass for a
    // change to no assignments.
    if (!snapshot || !snapshot->IsActive()) return;
    auto current = service->GetAbExperimentAssignments();
    if (*last == current) return;
    *last = current;
    std::vector<MavoAnalytics::AbAssignment> assignments;
    for (const auto& [key, assignment] : current) {
      std::vector<std::string> events;
      // The event is optional and is read just where the assignment says it needs activation; the
      // others get an empty list.
      if (assignment.RequiresActivation()) events.push_back(*assignment.ActivationEvent);
      assignments.push_back({key, assignment.Variant, assignment.RequiresActivation(), std::move(events)});
    }
    MavoAnalytics::Instance().SetAbAssignments(std::move(assignments));
  });
}

// The remote-configuration service is below the hub and reaches it through these hooks: the A/B
// experiments joined during its Prepare, the hub's custom signals refreshed before its first fetch.
[[maybe_unused]] const bool kRemoteConfigHooks = RemoteConfigManager::SetAnalyticsHooks({
    &RegisterAbTransmitter,
    &JoinAbExperiments,
    [] { return MavoAnalytics::Instance().RefreshSdkCustomSignals(); },
});

}  // namespace

// From here on a refresh uses the given list and no longer reads remote configuration. Before the
// kept state is restored the refresh returns at once, but the list stays for the next one.
void MavoAnalytics::SetAbAssignments(std::vector<AbAssignment> assignments) {
  _abAssignments = std::move(assignments);
  _abAssignmentsGiven = true;
  RefreshAbProperties();
}

bool MavoAnalytics::AbActivationGate() const { return EnhancedAbOn() && GetTransmitter<MavoAbTransmitter>(); }

// Any other kind of transmitter passes with false. The duplicate test comes before the switch, so
// with one registered already the log names that reason even if the switch is off too.
bool MavoAnalytics::SkipCustomAbTransmitter(const IAnalyticsTransmitter& transmitter) const {
  if (!dynamic_cast<const MavoAbTransmitter*>(&transmitter)) return false;
  if (GetTransmitter<MavoAbTransmitter>()) {
    Log::I("Skip MavoAbTransmitter registration from customTransmitters because it is already auto-registered.", kTag);
    return true;
  }
  if (!EnhancedAbOn()) {
    Log::I("Skip MavoAbTransmitter registration due to deployment gate.", kTag);
    return true;
  }
  return false;
}

engine::Task<void> MavoAnalytics::RestoreAbActivationStateFromPersistence() {
  // Without a store there is nothing to wait for: the state counts as restored with nothing
  // loaded, or refreshes would stay blocked.
  if (!storage::AppProperty::IsInitialized()) {
    _abStateRestored = true;
    co_return;
  }
  const std::uint64_t generation = _generation;
  const storage::PropertyBundle stored = co_await storage::AppProperty::Instance().LoadValuesByTag(kGroupTag);
  // A reset may have run while the values loaded; they then belong to the earlier life and must
  // not enter the new sets.
  if (generation != _generation) co_return;
  _abStateRestored = true;
  // Names are cut back to the bare property: "abtest_color" makes "color" known,
  // "abactivation_color" with the value "1" makes it activated. Entries are added to the sets, so
  // an activation tracked during the load is kept.
  for (const auto& [key, value] : stored) {
    const std::string& name = key.Name();
    if (Starts(name, kTestPrefix)) {
      _abKnown.insert(name.substr(std::char_traits<char>::length(kTestPrefix)));
    } else if (Starts(name, kActivationPrefix) && value == "1") {
      _abActivated.insert(name.substr(std::char_traits<char>::length(kActivationPrefix)));
    }
  }
}

// Rebuilds the whole picture from the current assignments: what may be injected, what leaves the
// kept state, what is new to it, and then who has to hear of it. It can be called repeatedly.
void MavoAnalytics::RefreshAbProperties() {
  // Before the kept activation state is back, a refresh would inject too little: the hub's
  // prepare refreshes once it is.
  if (!_abStateRestored) return;
  if (!_abAssignmentsGiven) {
    // The experiments' assignments as remote configuration holds them now.
    std::vector<AbAssignment> remote;
    for (const auto& [key, a] : RemoteConfigManager::Instance().GetAbExperimentAssignments()) {
      std::vector<std::string> events;
      if (a.RequiresActivation()) events.push_back(*a.ActivationEvent);
      remote.push_back(AbAssignment{a.AbPropertyKey, a.Variant, a.RequiresActivation(), std::move(events)});
    }
    _abAssignments = std::move(remote);
  }
  const bool gate = AbActivationGate();
  std::map<std::string, std::string> injected;
  std::set<std::string> assigned;
  for (const auto& a : _abAssignments) {
    assigned.insert(a.Property);
    // An assignment without activation is injected at once. One that needs it must have been
    // activated and finds the gate open, so closing the gate withholds it while its activation
    // stays recorded.
    if (!a.RequiresActivation || (gate && _abActivated.count(a.Property))) injected[a.Property] = a.Value;
  }
  const bool stored = storage::AppProperty::IsInitialized();
  // What is no longer assigned leaves the kept state.
  std::vector<std::string> stale;
  // Stale names are collected first and erased afterwards, since erasing from a set during its own
  // loop would invalidate the iterator in use.
  for (const auto& known : _abKnown) {
    if (!assigned.count(known)) stale.push_back(known);
  }
  for (const auto& a : _abActivated) {
    // A property both known and activated is in the list already; the search keeps it from being
    // removed from the store twice.
    if (!assigned.count(a) && std::find(stale.begin(), stale.end(), a) == stale.end()) stale.push_back(a);
  }
  for (const auto& property : stale) {
    _abKnown.erase(property);
    _abActivated.erase(property);
    if (stored) {
      // Both rows go, so a property that is assigned again later has to be activated anew.
      engine::Forget(storage::AppProperty::Instance().Remove(storage::PropertyKeys::AbTest(property)));
      engine::Forget(storage::AppProperty::Instance().Remove(storage::PropertyKeys::AbActivation(property)));
    }
  }
  for (const auto& a : _abAssignments) {
    // The insertion stands first in the condition, so the property becomes known even without a
    // store. The row is written on first sight alone; a later change of the variant does not
    // rewrite it.
    if (_abKnown.insert(a.Property).second && stored) {
      engine::Forget(storage::AppProperty::Instance().SetString(storage::PropertyKeys::AbTest(a.Property), a.Value));
    }
  }
  // The uploader gets its user properties at every refresh, changed or not, unlike the
  // transmitters below.
  for (const auto& [key, value] : injected) {
    Log::D("setMavoUserProperty: " + key + "=" + value, kTag);
    SetUserPropertyForMavo(key, value);
  }
  // The transmitters hear a map only when it changed.
  if (_abInjected != injected) {
    // The remembered map starts empty, so a first refresh that injects nothing sends nothing,
    // while a map that becomes empty later is sent and tells the transmitters that the properties
    // are gone.
    _abInjected = injected;
    TransmitABProperties(injected);
  }
  Log::I("[AB_ACTIVATION] refresh AB properties. assignments=" + std::to_string(_abAssignments.size()) +
             ", activated=" + std::to_string(_abActivated.size()) + ", gate=" + (gate ? "true" : "false") +
             ", injected=" + std::to_string(injected.size()),
         kTag);
}

// The operation holds its own copy of the map because it may wait in the queue until the
// transmitters are initialized, and it takes the list of transmitters when it runs. The
// description of color=blue reads "<AB>color:blue;", with both parts escaped so that the
// separators stay unambiguous.
void MavoAnalytics::TransmitABProperties(const std::map<std::string, std::string>& properties) {
  std::string description = "<AB>";
  for (const auto& [key, value] : properties) description += EscapeDescription(key) + ":" + EscapeDescription(value) + ";";
  DispatchOrPending(
      [this, properties]() -> engine::Task<void> {
        for (const auto& t : SnapshotTransmitters()) MavoFoundation::SafeRun([&] { t->TransmitABProperties(properties); });
        co_return;
      },
      description, TransmitterLifecycleState::Initialized);
}

// Marks every assignment that waits for this event as activated, stores that, and refreshes once
// at the end. An activation lasts until its assignment disappears, so repeating the event changes
// nothing.
void MavoAnalytics::TrackAbActivationEvent(std::string_view eventName) {
  const std::string name(eventName);
  if (!AbActivationGate()) {
    Log::D("[AB_ACTIVATION] ignore event because activation gate is disabled. event=" + name, kTag);
    return;
  }
  std::vector<std::string> related;
  for (const auto& a : _abAssignments) {
    if (a.RequiresActivation &&
        std::find(a.ActivationEvents.begin(), a.ActivationEvents.end(), name) != a.ActivationEvents.end()) {
      related.push_back(a.Property);
    }
  }
  if (related.empty()) {
    Log::D("[AB_ACTIVATION] ignore event because no related AB assignments. event=" + name, kTag);
    return;
  }
  int fresh = 0;
  for (const auto& property : related) {
    // The insertion tells whether the property is new; one activated earlier is neither stored nor
    // counted again.
    if (!_abActivated.insert(property).second) continue;
    ++fresh;
    if (storage::AppProperty::IsInitialized()) {
      engine::Forget(storage::AppProperty::Instance().SetString(storage::PropertyKeys::AbActivation(property), "1"));
    }
    Log::I("[AB_ACTIVATION] activated AB property. event=" + name + ", abProperty=" + property, kTag);
  }
  if (fresh == 0) {
    Log::D("[AB_ACTIVATION] activation event has no new states. event=" + name, kTag);
    return;
  }
  Log::I("[AB_ACTIVATION] activation hit. event=" + name + ", newlyActivated=" + std::to_string(fresh) +
             ", refreshAbProperties=true",
         kTag);
  // One refresh covers all the properties this event activated, so the transmitters get a single
  // map.
  RefreshAbProperties();
}

}  // namespace mavo::sdk::framework
