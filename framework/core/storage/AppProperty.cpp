/*
 * Keeps one process-wide property store and moves its typed values to and from text. Single-value
 * setters encode and go through SetValue, which fills the cache and then awaits the storage;
 * getters try the cache, load the row on a miss and parse the text. Initialize has to run before
 * Instance unless a mock is set: it installs the store, then loads every row into a second, full
 * cache that it hands to MavoProperty. Methods that use the store after an await hold a share of
 * it, so a Reset in between does not destroy it under them.
 */
#include "framework/core/storage/AppProperty.h"

#include <mutex>
#include <stdexcept>
#include <utility>

#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"
#include "framework/core/storage/FullPropertyCache.h"
#include "framework/core/storage/LruPropertyCache.h"
#include "framework/core/storage/MavoProperty.h"
#include "framework/core/storage/ResumeInline.h"

namespace mavo::sdk::framework::storage {
namespace {

constexpr const char* kTag = "AppProperty";

// The mutex guards both pointers. The mock sits beside the real store instead of replacing it, so
// clearing the mock brings the real one back.
struct State {
  std::mutex mutex;
  std::shared_ptr<AppProperty> instance;
  std::shared_ptr<AppProperty> mock;
};

// Built on the first call, so static initialisers can reach it in whatever order they run.
State& S() {
  static State state;
  return state;
}

// Exists for its initialiser, which registers the callback while the program's statics are set up.
// The callback drops the mock as well as the store, so neither outlives a reset of the process
// state.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  AppProperty::Reset();
  AppProperty::SetMock(nullptr);
});

std::shared_ptr<IPropertyCache> MakeCache(int32_t cacheSize) {
  if (cacheSize == AppProperty::InfiniteCacheSize) return std::make_shared<FullPropertyCache>();
  return std::make_shared<LruPropertyCache>(cacheSize);
}

// Gives the string getters a parser of the same shape as the number ones. It never answers null,
// so a stored empty string comes back as it is and not as the default.
std::optional<std::string> AsText(std::string_view text) { return std::string(text); }

}  // namespace

// The reference carries no ownership: after a Reset it is valid only while something else holds a
// share of the store. Do not keep it across an await.
AppProperty& AppProperty::Instance() {
  std::lock_guard lock(S().mutex);
  if (S().mock) return *S().mock;
  if (!S().instance) throw std::logic_error("AppProperty is not initialized. Call Initialize() first.");
  return *S().instance;
}

// Looks at the real store only, so with just a mock set this is false although Instance answers.
bool AppProperty::IsInitialized() {
  std::lock_guard lock(S().mutex);
  return S().instance != nullptr;
}

void AppProperty::SetMock(std::shared_ptr<AppProperty> mock) {
  std::lock_guard lock(S().mutex);
  S().mock = std::move(mock);
}

void AppProperty::Reset() {
  // Declared before the lock, so it is destroyed after the lock is released. If this was the last
  // share, the store's destructor runs with the mutex free and cannot deadlock on it.
  std::shared_ptr<AppProperty> dropped;
  std::lock_guard lock(S().mutex);
  dropped.swap(S().instance);
}

// The reset is done before this returns; the task is already complete.
engine::Task<void> AppProperty::ResetAsync() {
  Reset();
  return engine::CompletedTask();
}

engine::Task<PropertyBundle> AppProperty::Initialize(std::shared_ptr<IPropertyStorage> storage, int32_t cacheSize) {
  if (!storage) throw std::invalid_argument("storage");
  // The cache is made before the shared state is touched: a refused size throws here and leaves
  // the installed store in place.
  auto instance = std::make_shared<AppProperty>(storage, MakeCache(cacheSize));
  {
    std::lock_guard lock(S().mutex);
    // Installed before the load, so Instance answers while the rows are still being read, and goes
    // on answering if the load fails.
    S().instance = instance;
  }
  co_await detail::MainThreadIfLive{};
  std::exception_ptr error;
  // Separate from the store's own cache and full whatever cacheSize is, because MavoProperty is
  // given every value while the store may keep only some.
  auto cache = std::make_shared<FullPropertyCache>();
  try {
    Log::I("MavoProperty initializing with full cache...", kTag);
    // The cache is filled where the rows arrive, off the main thread: with 100,000 stored keys
    // filling it there took several frames' time in one go. It then holds the only copy, so the
    // values set before activation merge into it without copying it.
    cache->AddAll(co_await detail::Inline(storage->LoadAllProperties()));
  } catch (...) {
    // Kept for later because C++ allows no co_await inside a catch block, and the await below is
    // needed on the failing path too.
    error = std::current_exception();
  }
  co_await detail::MainThreadIfLive{};
  if (!error) {
    try {
      co_await MavoProperty::Activate(cache, instance);
      // A share of the cache: the caller letting it go frees nothing on the main thread.
      co_return cache->Snapshot();
    } catch (...) {
      error = std::current_exception();
    }
  }
  // A failed load or activation ends here: the caller gets an empty bundle, not a failed task, so
  // an empty answer does not prove that the storage is empty.
  Log::W("MavoProperty initialization error!", kTag, error);
  co_return PropertyBundle();
}

AppProperty::AppProperty(std::shared_ptr<IPropertyStorage> storage, std::shared_ptr<IPropertyCache> cache)
    : _storage(std::move(storage)), _cache(std::move(cache)) {}

namespace {

// The largest value a property holds: a longer one is refused with an error line (false) and
// nothing is kept, so no outside text can make every later start load it.
constexpr std::size_t kMaxValueBytes = std::size_t{1} << 20;

// The limit itself is allowed: 1048576 bytes pass, 1048577 are refused. The log line gives the
// key's name and the sizes, never the value.
bool RefusedAsTooLong(const PropertyKey& key, const std::string& value) {
  if (value.size() <= kMaxValueBytes) return false;
  Log::E("refused to store " + key.Name() + ": " + std::to_string(value.size()) + " bytes, at most " +
             std::to_string(kMaxValueBytes),
         kTag);
  return true;
}

}  // namespace

engine::Task<bool> AppProperty::SetValue(PropertyKey key, std::string value) {
  const std::shared_ptr<AppProperty> self = shared_from_this();
  if (RefusedAsTooLong(key, value)) co_return false;
  // The cache is set before the storage is awaited, so a getter called meanwhile already sees the
  // new value. The storage call comes last because it moves the key and value away.
  _cache->Set(key, value);
  const bool written = co_await _storage->SetProperty(std::move(key), std::move(value));
  // Counts only writes the storage confirmed; a false answer or an exception leaves the count
  // alone.
  if (written) _pendingSyncCount.fetch_add(1);
  co_return written;
}

engine::Task<bool> AppProperty::SetString(PropertyKey key, std::string value) { return SetValue(std::move(key), std::move(value)); }
engine::Task<bool> AppProperty::SetInt(PropertyKey key, int32_t value) { return SetValue(std::move(key), PropertyCodec::Encode(value)); }
engine::Task<bool> AppProperty::SetLong(PropertyKey key, int64_t value) { return SetValue(std::move(key), PropertyCodec::Encode(value)); }
engine::Task<bool> AppProperty::SetDouble(PropertyKey key, double value) { return SetValue(std::move(key), PropertyCodec::Encode(value)); }
engine::Task<bool> AppProperty::SetBool(PropertyKey key, bool value) { return SetValue(std::move(key), PropertyCodec::Encode(value)); }

engine::Task<bool> AppProperty::SetProperties(PropertyBundle values) {
  if (values.IsEmpty()) co_return true;
  const std::shared_ptr<AppProperty> self = shared_from_this();
  // The whole bundle is checked before the cache is touched, so one value that is too long refuses
  // all pairs and none is half applied.
  for (const auto& [key, value] : values)
    if (RefusedAsTooLong(key, value)) co_return false;
  _cache->AddAll(values);
  const bool written = co_await _storage->SetProperties(std::move(values));
  if (written) _pendingSyncCount.fetch_add(1);
  co_return written;
}

// A hit returns a completed task without starting a coroutine. On a miss the store and the key go
// in as parameters, which are copied into the coroutine's frame; captures would live in the lambda
// object, which is gone once this function returns, and the key reference may not outlast the call
// either.
engine::Task<std::optional<std::string>> AppProperty::GetValue(const PropertyKey& key) {
  std::string cached;
  if (_cache->TryGet(key, cached)) return engine::FromResult(std::optional<std::string>(std::move(cached)));
  // A miss holds this store until its row has been read.
  auto load = [](std::shared_ptr<AppProperty> self, PropertyKey wanted) -> engine::Task<std::optional<std::string>> {
    co_return co_await self->_cache->GetOrLoad(wanted, [storage = self->_storage](const PropertyKey& k) {
      return storage->GetProperty(k);
    });
  };
  return load(shared_from_this(), key);
}

// A cached text that does not parse gives the default at once, without asking the storage. On a
// miss the slow coroutine takes all it needs as parameters, for the same lifetime reason as in
// GetValue, and applies the default both to a missing row and to text that does not parse.
template <class T, class Parse>
engine::Task<T> AppProperty::GetTyped(PropertyKey key, T defaultValue, Parse parse) {
  std::string cached;
  if (_cache->TryGet(key, cached)) return engine::FromResult(T(parse(cached).value_or(std::move(defaultValue))));
  auto slow = [](engine::Task<std::optional<std::string>> value, T fallback, Parse parse) -> engine::Task<T> {
    const std::optional<std::string> text = co_await value;
    if (!text) co_return fallback;
    co_return T(parse(*text).value_or(std::move(fallback)));
  };
  return slow(GetValue(key), std::move(defaultValue), parse);
}

// After the await this touches only its own parameters and locals, so it takes no share of the
// store. A null answer means that nothing usable was stored and that the default was null too.
template <class T, class Parse>
engine::Task<std::optional<T>> AppProperty::GetTypedOrNull(PropertyKey key, std::optional<T> defaultValue, Parse parse) {
  const std::optional<std::string> text = co_await GetValue(key);
  if (!text) co_return defaultValue;
  std::optional<T> parsed = parse(*text);
  co_return parsed ? parsed : defaultValue;
}

engine::Task<std::string> AppProperty::GetString(PropertyKey key, std::string defaultValue) {
  return GetTyped<std::string>(std::move(key), std::move(defaultValue), AsText);
}
engine::Task<int32_t> AppProperty::GetInt(PropertyKey key, int32_t defaultValue) {
  return GetTyped<int32_t>(std::move(key), defaultValue, PropertyCodec::ToInt);
}
engine::Task<int64_t> AppProperty::GetLong(PropertyKey key, int64_t defaultValue) {
  return GetTyped<int64_t>(std::move(key), defaultValue, PropertyCodec::ToLong);
}
engine::Task<double> AppProperty::GetDouble(PropertyKey key, double defaultValue) {
  return GetTyped<double>(std::move(key), defaultValue, PropertyCodec::ToDouble);
}
engine::Task<bool> AppProperty::GetBool(PropertyKey key, bool defaultValue) {
  return GetTyped<bool>(std::move(key), defaultValue,
                        [](std::string_view text) { return std::optional<bool>(PropertyCodec::ToBool(text)); });
}

engine::Task<std::optional<std::string>> AppProperty::GetStringOrNull(PropertyKey key, std::optional<std::string> defaultValue) {
  return GetTypedOrNull<std::string>(std::move(key), std::move(defaultValue), AsText);
}
engine::Task<std::optional<int32_t>> AppProperty::GetIntOrNull(PropertyKey key, std::optional<int32_t> defaultValue) {
  return GetTypedOrNull<int32_t>(std::move(key), defaultValue, PropertyCodec::ToInt);
}
engine::Task<std::optional<int64_t>> AppProperty::GetLongOrNull(PropertyKey key, std::optional<int64_t> defaultValue) {
  return GetTypedOrNull<int64_t>(std::move(key), defaultValue, PropertyCodec::ToLong);
}
engine::Task<std::optional<double>> AppProperty::GetDoubleOrNull(PropertyKey key, std::optional<double> defaultValue) {
  return GetTypedOrNull<double>(std::move(key), defaultValue, PropertyCodec::ToDouble);
}
engine::Task<std::optional<bool>> AppProperty::GetBoolOrNull(PropertyKey key, std::optional<bool> defaultValue) {
  return GetTypedOrNull<bool>(std::move(key), defaultValue,
                              [](std::string_view text) { return std::optional<bool>(PropertyCodec::ToBool(text)); });
}

// Asks the storage even when the cache has the key, since the storage decides between the stored
// value and a new one. The answered text may therefore not be the factory's.
template <class T, class Encode, class Parse>
engine::Task<T> AppProperty::GetOrCreateTyped(PropertyKey key, std::function<T()> factory, const char* errorText,
                                              Encode encode, Parse parse) {
  const std::shared_ptr<AppProperty> self = shared_from_this();
  // Made at most once, and only when nothing is stored.
  auto made = std::make_shared<std::optional<T>>();
  // Shared by the storage callback and the fallbacks below, so they agree on one value: if the
  // factory gave 7 and the write then failed, the caller still gets 7. Without a factory the value
  // is T's empty one, such as 0 or an empty string.
  auto make = [factory, made]() -> T {
    if (!*made) *made = factory ? factory() : T{};
    return **made;
  };
  std::exception_ptr error;
  try {
    const std::string text = co_await _storage->GetOrCreateProperty(key, [make, encode] { return encode(make()); });
    // Caches the text the storage answered, not the made value, so the cache matches the row.
    _cache->Set(key, text);
    if (std::optional<T> value = parse(text)) co_return std::move(*value);
    // The stored text did not parse. The caller gets the made value, while the cache keeps the
    // text.
    co_return make();
  } catch (...) {
    error = std::current_exception();
  }
  Log::E(errorText, kTag, error);
  // A storage failure is logged and not passed on. If the factory itself threw, nothing was kept,
  // so it runs again here and a second exception reaches the caller.
  co_return make();
}

engine::Task<std::string> AppProperty::GetOrCreateString(PropertyKey key, std::function<std::string()> factory) {
  return GetOrCreateTyped<std::string>(std::move(key), std::move(factory), "getOrCreateString error!",
                                       [](const std::string& v) { return v; }, AsText);
}
engine::Task<int32_t> AppProperty::GetOrCreateInt(PropertyKey key, std::function<int32_t()> factory) {
  return GetOrCreateTyped<int32_t>(std::move(key), std::move(factory), "getOrCreateInt error!",
                                   [](int32_t v) { return PropertyCodec::Encode(v); }, PropertyCodec::ToInt);
}
engine::Task<int64_t> AppProperty::GetOrCreateLong(PropertyKey key, std::function<int64_t()> factory) {
  return GetOrCreateTyped<int64_t>(std::move(key), std::move(factory), "getOrCreateInt error!",
                                   [](int64_t v) { return PropertyCodec::Encode(v); }, PropertyCodec::ToLong);
}
engine::Task<double> AppProperty::GetOrCreateDouble(PropertyKey key, std::function<double()> factory) {
  return GetOrCreateTyped<double>(std::move(key), std::move(factory), "getOrCreateDouble error!",
                                  [](double v) { return PropertyCodec::Encode(v); }, PropertyCodec::ToDouble);
}
engine::Task<bool> AppProperty::GetOrCreateBool(PropertyKey key, std::function<bool()> factory) {
  return GetOrCreateTyped<bool>(std::move(key), std::move(factory), "getOrCreateBool error!",
                                [](bool v) { return PropertyCodec::Encode(v); },
                                [](std::string_view text) { return std::optional<bool>(PropertyCodec::ToBool(text)); });
}

engine::Task<bool> AppProperty::Remove(PropertyKey key) {
  const std::shared_ptr<AppProperty> self = shared_from_this();
  // The cached value goes first, so it is gone even when the storage call fails; a later getter
  // then asks the storage again.
  _cache->Remove(key);
  co_return co_await _storage->RemoveProperty(std::move(key));
}

engine::Task<std::vector<PropertyKey>> AppProperty::RemoveAllWithTag(std::string tag) {
  const std::shared_ptr<AppProperty> self = shared_from_this();
  std::vector<PropertyKey> removed = co_await _storage->RemoveAllWithTag(std::move(tag));
  // The storage runs first here because only its answer tells which keys carried the tag.
  for (const PropertyKey& key : removed) _cache->Remove(key);
  co_return removed;
}

engine::Task<PropertyBundle> AppProperty::LoadValuesByTag(std::string tag) {
  const std::shared_ptr<AppProperty> self = shared_from_this();
  PropertyBundle values = co_await _storage->GetPropertiesByTag(std::move(tag));
  // Refreshes the cache with what was just read, so later getters for these keys can be answered
  // without another load.
  _cache->AddAll(values);
  co_return values;
}

engine::Task<PropertyBundle> AppProperty::LoadValuesByUsage(PropertyUsage usage) {
  const std::shared_ptr<AppProperty> self = shared_from_this();
  PropertyBundle values = co_await _storage->GetPropertiesByUsage(usage);
  _cache->AddAll(values);
  co_return values;
}

engine::Task<PropertyBundle> AppProperty::LoadAllProperties() {
  const std::shared_ptr<AppProperty> self = shared_from_this();
  PropertyBundle values = co_await _storage->LoadAllProperties();
  _cache->AddAll(values);
  co_return values;
}

// Goes past the cache in both directions: the records come straight from the storage and are not
// kept.
engine::Task<std::vector<PropertyStorageRecord>> AppProperty::LoadAllPropertyRecords() {
  const std::shared_ptr<AppProperty> self = shared_from_this();
  co_return co_await _storage->LoadAllPropertyRecords();
}

engine::Task<void> AppProperty::ClearProperties() {
  const std::shared_ptr<AppProperty> self = shared_from_this();
  co_await _storage->ClearProperties();
  // Reached only when the storage was cleared; if that throws, the cached values stay beside the
  // rows.
  _cache->Clear();
}

}  // namespace mavo::sdk::framework::storage
