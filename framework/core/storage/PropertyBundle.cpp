/*
 * Turns stored texts into numbers and keeps the bundle's map copy-on-write. Reads go through
 * `Values()`, which stands in a shared empty map while the bundle has none; changes go through
 * `Own()`, which first makes the map exclusive to this bundle. The number getters fall back to the
 * default both for a missing key and for a text that does not parse.
 */
#include "framework/core/storage/PropertyBundle.h"

#include <charconv>

#include "framework/core/utils/DictionaryExtensions.h"

namespace mavo::sdk::framework::storage {
namespace {

// Accepts a text only if the number uses all of it. `std::from_chars` rejects a leading plus, so
// one is dropped first: "+5" gives 5, while "12x", " 5" and a lone "+" give none. A number too
// large for the type gives none too, such as "3000000000" for `int32_t`.
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string PropertyCodec::Encode(double value) { return DictionaryExtensions::InvariantText(value); }

std::optional<int32_t> PropertyCodec::ToInt(std::string_view text) { return ParseWhole<int32_t>(text); }
std::optional<int64_t> PropertyCodec::ToLong(std::string_view text) { return ParseWhole<int64_t>(text); }
std::optional<double> PropertyCodec::ToDouble(std::string_view text) { return ParseWhole<double>(text); }

const PropertyBundle::Map& PropertyBundle::EmptyMap() {
  static const Map* empty = new Map();
  return *empty;
}

// When another bundle shares the map, that one keeps the old map and this one continues on a copy,
// so references and iterators taken from `Values()` before a change may point into the old map.
PropertyBundle::Map& PropertyBundle::Own() {
  if (!_values) {
    _values = std::make_shared<Map>();
  } else if (_values.use_count() > 1) {
    _values = std::make_shared<Map>(*_values);
  }
  return *_values;
}

void PropertyBundle::Put(const PropertyKey& key, std::string value) {
  Map& values = Own();
  auto found = values.find(key);
  if (found == values.end()) {
    values.emplace(key, std::move(value));
    return;
  }
  // Keys compare by their combined key alone, so plain assignment would keep the old key object
  // with its old tag. Taking the node out makes its key writable; the combined key is equal, so it
  // goes back to the same place without a collision.
  auto node = values.extract(found);
  node.key() = key;
  node.mapped() = std::move(value);
  values.insert(std::move(node));
}

std::optional<std::string> PropertyBundle::GetString(const PropertyKey& key) const {
  auto found = Values().find(key);
  if (found == Values().end()) return std::nullopt;
  return found->second;
}

std::string PropertyBundle::GetString(const PropertyKey& key, std::string defaultValue) const {
  auto found = Values().find(key);
  return found == Values().end() ? std::move(defaultValue) : found->second;
}

int32_t PropertyBundle::GetInt(const PropertyKey& key, int32_t defaultValue) const {
  auto found = Values().find(key);
  if (found == Values().end()) return defaultValue;
  return PropertyCodec::ToInt(found->second).value_or(defaultValue);
}

int64_t PropertyBundle::GetLong(const PropertyKey& key, int64_t defaultValue) const {
  auto found = Values().find(key);
  if (found == Values().end()) return defaultValue;
  return PropertyCodec::ToLong(found->second).value_or(defaultValue);
}

double PropertyBundle::GetDouble(const PropertyKey& key, double defaultValue) const {
  auto found = Values().find(key);
  if (found == Values().end()) return defaultValue;
  return PropertyCodec::ToDouble(found->second).value_or(defaultValue);
}

// The default serves only a missing key: a stored "true" reads as false even when the default is
// true.
bool PropertyBundle::GetBool(const PropertyKey& key, bool defaultValue) const {
  auto found = Values().find(key);
  if (found == Values().end()) return defaultValue;
  return PropertyCodec::ToBool(found->second);
}

}  // namespace mavo::sdk::framework::storage
