#pragma once
// Parameter maps and JSON: a map as a JSON object, nulls kept as JSON nulls (the debug lines and
// the recorder show what the caller passed), and a JSON value as a parameter.
#include <optional>
#include <type_traits>
#include <variant>

#include "engine/storage/Json.h"
#include "framework/core/utils/ObjectValue.h"

namespace mavo::sdk::framework {

inline engine::Json ParametersJson(const std::optional<ObjectMap>& parameters) {
  engine::Json out = engine::Json::object();
  if (!parameters) return out;
  for (const auto& [key, value] : *parameters) {
    std::visit(
        [&out, &key = key](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::monostate>) {
            out[key] = nullptr;
          } else {
            out[key] = v;
          }
        },
        value);
  }
  return out;
}

// A text, flag or number as itself, null as nothing, arrays and objects as their JSON text.
inline ObjectValue ObjectValueOf(const engine::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number_integer()) return value.get<int64_t>();
  if (value.is_number()) return value.get<double>();
  if (value.is_null()) return std::monostate{};
  return engine::DumpJson(value);
}

}  // namespace mavo::sdk::framework
