/*
 * Keeps one active pairing of cache and delegate behind static accessors, all sharing one state.
 * Until activation, writes gather in a dormant bundle and reads are answered from it. `Activate`
 * drains that bundle, publishes the new instance, then drains again for writes that slipped in
 * between. Afterwards reads touch only the cache, while writes go to the cache and then to the
 * delegate.
 */
#include "framework/core/storage/MavoProperty.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"
#include "framework/core/storage/PropertyBundle.h"
#include "framework/core/utils/AsyncSemaphore.h"

namespace mavo::sdk::framework::storage {
namespace {

constexpr const char* kTag = "MavoProperty";

struct State {
  std::mutex mutex;  // guards the two below and the moment the flag is set
  std::shared_ptr<MavoProperty> active;
  // Writes made while nothing is active; the last value set for a key wins.
  PropertyBundle dormant;
  // Written under the mutex but atomic, because `IsActivated` and the activation log read it
  // without locking.
  std::atomic<bool> initialized = false;
  // One permit, so activations run one at a time. It is held across awaits, where a std::mutex
  // would not do, since a coroutine may resume on another thread.
  AsyncSemaphore transition{1};
};

State& S() {
  static State state;
  return state;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { MavoProperty::Reset(); });

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// Releases the transition lock however activation ends.
struct TransitionGuard {
  // Declared only after the wait has succeeded, so it gives back a permit that was really taken,
  // also when loading throws.
  ~TransitionGuard() { S().transition.Release(); }
};

}  // namespace

MavoProperty& MavoProperty::Instance() {
  std::lock_guard lock(S().mutex);
  if (!S().initialized || !S().active) throw std::logic_error("MavoProperty is not activated. Call Activate() first.");
  return *S().active;
}

bool MavoProperty::IsActivated() { return S().initialized.load(); }

void MavoProperty::Reset() {
  // Declared before the lock and so destroyed after it: if this is the last reference, the old
  // instance is torn down with the mutex already free.
  std::shared_ptr<MavoProperty> dropped;
  std::lock_guard lock(S().mutex);
  dropped.swap(S().active);
  S().dormant = PropertyBundle();
  S().initialized = false;
}

engine::Task<void> MavoProperty::Activate(std::shared_ptr<IPropertyCache> cache,
                                          std::shared_ptr<IPropertyDelegate> propertyDelegate) {
  if (!cache) throw std::invalid_argument("Value cannot be null. (Parameter 'cache')");
  if (!propertyDelegate) throw std::invalid_argument("Value cannot be null. (Parameter 'propertyDelegate')");
  co_await S().transition.WaitAsync();
  TransitionGuard release;
  // Plain new, because std::make_shared cannot reach the private constructor.
  auto next = std::shared_ptr<MavoProperty>(new MavoProperty(cache, propertyDelegate));
  std::size_t dormantCount = 0;
  {
    std::lock_guard lock(S().mutex);
    dormantCount = S().dormant.Count();
  }
  Log::I(std::string("ActivateInternal start. initialized=") + TrueFalse(S().initialized) +
             ", cacheCount=" + std::to_string(cache->Count()) + ", dormantCount=" + std::to_string(dormantCount) + ".",
         kTag);

  // Takes what was set before activation into the cache and hands it to the delegate.
  auto mergeDormant = [cache, propertyDelegate]() -> engine::Task<std::size_t> {
    PropertyBundle pending;
    {
      std::lock_guard lock(S().mutex);
      // Taking the bundle and leaving an empty one is a single step under the lock, so no write is
      // lost or merged twice. The lock ends before the await below.
      pending = std::exchange(S().dormant, PropertyBundle());
    }
    if (pending.IsEmpty()) co_return 0;
    cache->AddAll(pending);
    std::exception_ptr error;
    try {
      co_await propertyDelegate->SetProperties(pending);
    } catch (...) {
      // A failed save does not stop activation: the values are already in the cache, the error is
      // logged, and the count is still returned.
      error = std::current_exception();
    }
    if (error) Log::W("Failed to persist pending properties during activation.", kTag, error);
    co_return pending.Count();
  };

  const std::size_t merged = co_await mergeDormant();
  Log::I("ActivateInternal: pre-initialized dormant merge, pendingCount=" + std::to_string(merged) + ".", kTag);
  if (cache->Count() == 0) {
    Log::I("ActivateInternal: cache is empty, loading all properties.", kTag);
    PropertyBundle all = co_await propertyDelegate->LoadAllProperties();
    cache->AddAll(all);
    Log::I("ActivateInternal: loaded " + std::to_string(all.Count()) + " properties into cache.", kTag);
  }
  {
    std::lock_guard lock(S().mutex);
    // Instance and flag change under the mutex that `Set` holds while choosing its path. A
    // concurrent write therefore either lands in the dormant bundle before this point, for the
    // loop below to collect, or sees the new instance.
    S().active = next;
    S().initialized = true;
  }
  Log::I("ActivateInternal: initialized flag set.", kTag);
  // Repeats until a round finds nothing. With two writes left from before the flag was set, round
  // 1 merges 2 and the next finds 0 and ends.
  for (int round = 1;; ++round) {
    const std::size_t pending = co_await mergeDormant();
    if (pending == 0) break;
    Log::I("ActivateInternal: post-init dormant merge round=" + std::to_string(round) + ", pendingCount=" +
               std::to_string(pending) + ".",
           kTag);
  }
  std::size_t left = 0;
  {
    std::lock_guard lock(S().mutex);
    left = S().dormant.Count();
  }
  Log::I("ActivateInternal complete. cacheCount=" + std::to_string(cache->Count()) + ", dormantCount=" +
             std::to_string(left) + ".",
         kTag);
}

// Gives the raw text, or none when the key is unknown. Before activation the dormant bundle
// answers, so a value just set can be read back. A miss in the active cache does not ask the
// delegate.
std::optional<std::string> MavoProperty::Find(const PropertyKey& key) {
  std::shared_ptr<MavoProperty> active;
  {
    std::lock_guard lock(S().mutex);
    if (!S().initialized || !S().active) return S().dormant.GetString(key);
    // The copied pointer keeps the instance alive after the lock ends, even if a reset drops it
    // meanwhile.
    active = S().active;
  }
  std::string value;
  if (active->_cache->TryGet(key, value)) return value;
  return std::nullopt;
}

// Shared path of the typed setters. `value` is the encoded text for the cache or the dormant
// bundle; `persist` makes the matching typed call on the delegate and is not used before
// activation, when `dormantText` is logged instead.
void MavoProperty::Set(const PropertyKey& key, std::string value, const char* dormantText,
                       const std::function<engine::Task<bool>(IPropertyDelegate&)>& persist) {
  std::shared_ptr<MavoProperty> active;
  {
    std::lock_guard lock(S().mutex);
    if (!S().initialized || !S().active) {
      S().dormant.SetString(key, std::move(value));
      active = nullptr;
    } else {
      active = S().active;
    }
  }
  if (!active) {
    Log::W(dormantText, kTag);
    return;
  }
  // The cache comes first, so a read right after sees the new value without waiting for the store.
  active->_cache->Set(key, std::move(value));
  // The task is not awaited, so the caller learns neither its result nor its failure.
  engine::Forget(persist(*active->_delegate));
}

std::string MavoProperty::GetString(const PropertyKey& key, std::string defaultValue) {
  return Find(key).value_or(std::move(defaultValue));
}

// The default covers both a missing key and a text that does not parse: with "12x" stored and a
// default of 5, the result is 5.
int32_t MavoProperty::GetInt(const PropertyKey& key, int32_t defaultValue) {
  const auto text = Find(key);
  return text ? PropertyCodec::ToInt(*text).value_or(defaultValue) : defaultValue;
}

int64_t MavoProperty::GetLong(const PropertyKey& key, int64_t defaultValue) {
  const auto text = Find(key);
  return text ? PropertyCodec::ToLong(*text).value_or(defaultValue) : defaultValue;
}

double MavoProperty::GetDouble(const PropertyKey& key, double defaultValue) {
  const auto text = Find(key);
  return text ? PropertyCodec::ToDouble(*text).value_or(defaultValue) : defaultValue;
}

// The default serves only a missing key. Any stored text other than "1" gives false, even when the
// default is true.
bool MavoProperty::GetBool(const PropertyKey& key, bool defaultValue) {
  const auto text = Find(key);
  return text ? PropertyCodec::ToBool(*text) : defaultValue;
}

void MavoProperty::SetString(const PropertyKey& key, std::string value) {
  Set(key, value, "SetString called before initialization.",
      [key, value](IPropertyDelegate& d) { return d.SetString(key, value); });
}

void MavoProperty::SetInt(const PropertyKey& key, int32_t value) {
  Set(key, PropertyCodec::Encode(value), "SetInt called before initialization. Value is cached locally.",
      [key, value](IPropertyDelegate& d) { return d.SetInt(key, value); });
}

void MavoProperty::SetLong(const PropertyKey& key, int64_t value) {
  Set(key, PropertyCodec::Encode(value), "SetInt called before initialization. Value is cached locally.",
      [key, value](IPropertyDelegate& d) { return d.SetLong(key, value); });
}

void MavoProperty::SetDouble(const PropertyKey& key, double value) {
  Set(key, PropertyCodec::Encode(value), "SetDouble called before initialization. Value is cached locally.",
      [key, value](IPropertyDelegate& d) { return d.SetDouble(key, value); });
}

void MavoProperty::SetBool(const PropertyKey& key, bool value) {
  Set(key, PropertyCodec::Encode(value), "SetBool called before initialization. Value is cached locally.",
      [key, value](IPropertyDelegate& d) { return d.SetBool(key, value); });
}

namespace {
// `find` is passed in because `Find` is private and this helper is not a member. Lookup and store
// are separate steps without a common lock, so two callers racing on a missing key may both run
// the factory.
template <class T, class Parse, class Store>
T GetOrCreate(const PropertyKey& key, const std::function<T()>& factory, Parse parse, Store store, const char* invalidText,
              const std::function<std::optional<std::string>(const PropertyKey&)>& find) {
  if (const std::optional<std::string> cached = find(key)) {
    if (std::optional<T> value = parse(*cached)) return *value;
    Log::W(invalidText, kTag);
  }
  // An empty factory yields zero, which is stored like any other value.
  const T made = factory ? factory() : T{};
  store(key, made);
  return made;
}
}  // namespace

int32_t MavoProperty::GetOrCreateInt(const PropertyKey& key, const std::function<int32_t()>& factory) {
  return GetOrCreate<int32_t>(key, factory, PropertyCodec::ToInt, &MavoProperty::SetInt,
                              "GetOrCreateInt found invalid cached value.", &MavoProperty::Find);
}

int64_t MavoProperty::GetOrCreateLong(const PropertyKey& key, const std::function<int64_t()>& factory) {
  return GetOrCreate<int64_t>(key, factory, PropertyCodec::ToLong, &MavoProperty::SetLong,
                              "GetOrCreateLong found invalid cached value.", &MavoProperty::Find);
}

double MavoProperty::GetOrCreateDouble(const PropertyKey& key, const std::function<double()>& factory) {
  return GetOrCreate<double>(key, factory, PropertyCodec::ToDouble, &MavoProperty::SetDouble,
                             "GetOrCreateDouble found invalid cached value.", &MavoProperty::Find);
}

}  // namespace mavo::sdk::framework::storage
