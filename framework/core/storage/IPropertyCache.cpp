/*
 * Answers a hit with a finished task and starts a coroutine only on a miss.
 */
#include "framework/core/storage/IPropertyCache.h"

namespace mavo::sdk::framework::storage {
namespace {

// `key` and `loader` are taken by value so that they live in the coroutine while it is suspended,
// when the caller's may be gone.
engine::Task<std::optional<std::string>> LoadInto(IPropertyCache& cache, PropertyKey key, IPropertyCache::Loader loader) {
  std::optional<std::string> value = co_await loader(key);
  if (value) cache.Set(key, *value);
  co_return value;
}

}  // namespace

engine::Task<std::optional<std::string>> IPropertyCache::GetOrLoad(const PropertyKey& key, Loader loader) {
  std::string value;
  if (TryGet(key, value)) return engine::FromResult(std::optional<std::string>(std::move(value)));
  return LoadInto(*this, key, std::move(loader));
}

}  // namespace mavo::sdk::framework::storage
