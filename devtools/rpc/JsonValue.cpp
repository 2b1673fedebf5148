/*
 * Implements look-up and insertion for the ordered JSON object, and the conversions that accept
 * several kinds of value. Members live in a vector; from nine members on, a hash table beside it
 * maps each key to its position there. Find relies on IndexOf, and Set relies on Find, then
 * appends a new member and has IndexAppended bring the table up to date. Text passes numbers and
 * containers to the JSON writer.
 */
#include "devtools/rpc/JsonValue.h"

#include <functional>

#include "devtools/rpc/MiniJson.h"

namespace devtools {
namespace {

// Below this many members a linear look-up is faster than hashing.
constexpr std::size_t kIndexedFrom = 9;

std::size_t HashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

}  // namespace

JsonObject::JsonObject() = default;
// Going through Set means a repeated key keeps its first position and takes its last value: a=1,
// b=2, a=3 gives a=3, b=2.
JsonObject::JsonObject(std::initializer_list<Member> members) {
  for (const Member& member : members) Set(member.first, member.second);
}
JsonObject::JsonObject(const JsonObject& other) = default;
JsonObject::JsonObject(JsonObject&& other) noexcept = default;
JsonObject& JsonObject::operator=(const JsonObject& other) = default;
JsonObject& JsonObject::operator=(JsonObject&& other) noexcept = default;
JsonObject::~JsonObject() = default;

std::ptrdiff_t JsonObject::IndexOf(std::string_view key) const {
  if (_index.empty()) {
    for (std::size_t i = 0; i < _members.size(); ++i)
      if (_members[i].first == key) return static_cast<std::ptrdiff_t>(i);
    return -1;
  }
  // The mask replaces a modulo, so the table size must be a power of two. Probing ends at an empty
  // slot, which exists because the table is at most half full.
  const std::size_t mask = _index.size() - 1;
  for (std::size_t slot = HashOf(key) & mask;; slot = (slot + 1) & mask) {
    const uint32_t entry = _index[slot];
    if (entry == 0) return -1;
    if (_members[entry - 1].first == key) return static_cast<std::ptrdiff_t>(entry - 1);
  }
}

void JsonObject::RebuildIndex() {
  // Nine members give 32 slots, as 16 is less than 18; the 17th member needs 34 and moves the
  // table to 64.
  std::size_t capacity = 16;
  while (capacity < _members.size() * 2) capacity *= 2;
  _index.assign(capacity, 0);
  const std::size_t mask = capacity - 1;
  for (std::size_t i = 0; i < _members.size(); ++i) {
    std::size_t slot = HashOf(_members[i].first) & mask;
    while (_index[slot] != 0) slot = (slot + 1) & mask;
    _index[slot] = static_cast<uint32_t>(i + 1);
  }
}

void JsonObject::IndexAppended() {
  if (_members.size() < kIndexedFrom) return;
  if (_index.empty() || _members.size() * 2 > _index.size()) {
    RebuildIndex();
    return;
  }
  const std::size_t mask = _index.size() - 1;
  std::size_t slot = HashOf(_members.back().first) & mask;
  while (_index[slot] != 0) slot = (slot + 1) & mask;
  _index[slot] = static_cast<uint32_t>(_members.size());
}

const JsonValue* JsonObject::Find(std::string_view key) const {
  const std::ptrdiff_t i = IndexOf(key);
  return i < 0 ? nullptr : &_members[static_cast<std::size_t>(i)].second;
}

JsonValue* JsonObject::Find(std::string_view key) {
  const std::ptrdiff_t i = IndexOf(key);
  return i < 0 ? nullptr : &_members[static_cast<std::size_t>(i)].second;
}

// Replacing a value moves no member, so the index stays valid. Appending may reallocate the
// vector, so pointers from an earlier Find must not be kept across it.
void JsonObject::Set(std::string key, JsonValue value) {
  if (JsonValue* existing = Find(key)) {
    *existing = std::move(value);
    return;
  }
  _members.emplace_back(std::move(key), std::move(value));
  IndexAppended();
}

bool JsonObject::operator==(const JsonObject& other) const { return _members == other._members; }

int64_t JsonValue::AsInt64() const {
  if (GetKind() == Kind::Int32) return std::get<int32_t>(_value);
  return std::get<int64_t>(_value);
}

double JsonValue::AsDouble() const {
  switch (GetKind()) {
    case Kind::Int32: return std::get<int32_t>(_value);
    // Beyond 2^53 this rounds: 9007199254740993 becomes 9007199254740992.
    case Kind::Int64: return static_cast<double>(std::get<int64_t>(_value));
    default: return std::get<double>(_value);
  }
}

std::string JsonValue::Text() const {
  switch (GetKind()) {
    case Kind::Null: return "null";
    case Kind::Bool: return AsBool() ? "True" : "False";
    case Kind::String: return AsString();
    default: return MiniJson::Serialize(*this);
  }
}

const char* JsonValue::KindName(Kind kind) {
  switch (kind) {
    case Kind::Null: return "Null";
    case Kind::Bool: return "Boolean";
    case Kind::Int32: return "Int32";
    case Kind::Int64: return "Int64";
    case Kind::Double: return "Double";
    case Kind::String: return "String";
    case Kind::Array: return "Array";
    case Kind::Object: return "Object";
  }
  return "Unknown";
}

}  // namespace devtools
