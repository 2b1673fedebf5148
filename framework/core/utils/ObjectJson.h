#pragma once
// A parameter map as a JSON object, nulls kept as JSON nulls (the debug lines and the recorder
// show what the caller passed).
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

}  // namespace mavo::sdk::framework
