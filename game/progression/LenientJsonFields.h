#pragma once
// Reads members of a JSON object where a missing or mistyped member leaves the target as it is,
// as the player record's JSON form and its cloud document are read (a copy written by another
// version may lack or retype a field; the rest still counts).
#include <cstdint>
#include <string>
#include <utility>

#include "engine/storage/Json.h"

namespace game {

class LenientJsonFields {
 public:
  explicit LenientJsonFields(const engine::Json& object) : _object(object) {}

  void Text(const char* key, std::string& out) const {
    if (auto it = _object.find(key); it != _object.end() && it->is_string()) out = it->get<std::string>();
  }
  // Whole numbers that fit an int.
  void Number(const char* key, int& out) const {
    auto it = _object.find(key);
    if (it == _object.end() || !it->is_number_integer()) return;
    const auto value = it->get<std::int64_t>();
    if (std::in_range<int>(value)) out = static_cast<int>(value);
  }
  void Flag(const char* key, bool& out) const {
    if (auto it = _object.find(key); it != _object.end() && it->is_boolean()) out = it->get<bool>();
  }

 private:
  const engine::Json& _object;
};

}  // namespace game
