#pragma once
// JSON for keyframe curves kept in data assets. Pulls in the JSON library: include it only
// where curves are read or written.
//
//   {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2}, ...]}
//
// A plain array of keys reads as well. JSON has no infinity, so the infinite tangents of
// stepped keys are the strings "Infinity" and "-Infinity".
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/storage/Json.h"
#include "engine/tween/AnimationCurve.h"

namespace engine {
namespace curve_json_detail {

template <typename BasicJsonType>
void WriteTangent(BasicJsonType& j, const char* name, float tangent) {
  if (std::isinf(tangent)) {
    j[name] = tangent > 0 ? "Infinity" : "-Infinity";
  } else {
    JsonWriteMember(j, name, tangent);
  }
}

template <typename BasicJsonType>
void ReadTangent(const BasicJsonType& j, const char* name, float& tangent) {
  auto it = j.find(name);
  if (it != j.end() && it->is_string()) {
    const auto& text = it->template get_ref<const typename BasicJsonType::string_t&>();
    if (text == "Infinity") {
      tangent = std::numeric_limits<float>::infinity();
    } else if (text == "-Infinity") {
      tangent = -std::numeric_limits<float>::infinity();
    } else {
      throw JsonFieldError(name, "expected a number, \"Infinity\" or \"-Infinity\"");
    }
    return;
  }
  JsonReadMember(j, name, tangent);
}

}  // namespace curve_json_detail

template <typename BasicJsonType, std::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void to_json(BasicJsonType& j, const Keyframe& key) {
  j = BasicJsonType::object();
  JsonWriteMember(j, "time", key.time);
  JsonWriteMember(j, "value", key.value);
  curve_json_detail::WriteTangent(j, "inTangent", key.inTangent);
  curve_json_detail::WriteTangent(j, "outTangent", key.outTangent);
}

template <typename BasicJsonType, std::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void from_json(const BasicJsonType& j, Keyframe& key) {
  if (!json_detail::BeginRecord(j, "Keyframe")) return;
  JsonReadMember(j, "time", key.time);
  JsonReadMember(j, "value", key.value);
  curve_json_detail::ReadTangent(j, "inTangent", key.inTangent);
  curve_json_detail::ReadTangent(j, "outTangent", key.outTangent);
}

template <typename BasicJsonType, std::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void to_json(BasicJsonType& j, const AnimationCurve& curve) {
  j = BasicJsonType::object();
  j["keys"] = curve.Keys();
}

template <typename BasicJsonType, std::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void from_json(const BasicJsonType& j, AnimationCurve& curve) {
  if (j.is_null()) return;
  std::vector<Keyframe> keys;
  if (j.is_array()) {
    json_detail::ReadValue(j, keys);
  } else if (j.is_object()) {
    JsonReadMember(j, "keys", keys);
  } else {
    throw JsonFieldError(std::string("expected an object or an array of keys for AnimationCurve, got ") +
                         j.type_name());
  }
  curve = AnimationCurve(std::move(keys));
}

}  // namespace engine
