#pragma once
// One loosely typed value of the framework's parameter maps (event parameters, user
// properties): nothing (a null), a flag, a whole number, a real number or a text.
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace mavo::sdk::framework {

using ObjectValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string>;
using ObjectMap = std::map<std::string, ObjectValue>;

inline bool IsNull(const ObjectValue& value) { return std::holds_alternative<std::monostate>(value); }

}  // namespace mavo::sdk::framework
