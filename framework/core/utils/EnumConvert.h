#pragma once
// Enumeration values from configured numbers and texts, with a fallback instead of a failure.
// C++ keeps no member names, so an enumeration that is converted declares its members once, beside
// itself, as a function found by argument-dependent lookup:
//
//   enum class NetworkConnection { None = 0, Wifi = 1, Cellular = 2 };
//   inline std::span<const mavo::sdk::framework::EnumMember<NetworkConnection>> EnumMembers(NetworkConnection) {
//     static constexpr mavo::sdk::framework::EnumMember<NetworkConnection> kMembers[] = {
//         {"None", NetworkConnection::None}, {"Wifi", NetworkConnection::Wifi}, {"Cellular", NetworkConnection::Cellular}};
//     return kMembers;
//   }
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

namespace mavo::sdk::framework {

template <class E>
struct EnumMember {
  std::string_view name;
  E value;
};

class EnumConvert {
 public:
  // The member with that value when it is defined, else `defaultValue` (value 0 of the type by default).
  template <class E>
    requires std::is_enum_v<E>
  static E SafeConvert(std::int32_t value, E defaultValue = static_cast<E>(0)) {
    for (const auto& member : EnumMembers(E{}))
      if (static_cast<std::int64_t>(member.value) == value) return member.value;
    return defaultValue;
  }
  // The member whose name equals the text exactly (case-sensitive), else `defaultValue`.
  template <class E>
    requires std::is_enum_v<E>
  static E SafeConvert(std::string_view value, E defaultValue = static_cast<E>(0)) {
    for (const auto& member : EnumMembers(E{}))
      if (member.name == value) return member.value;
    return defaultValue;
  }
  template <class E>
    requires std::is_enum_v<E>
  static E SafeConvert(const char* value, E defaultValue = static_cast<E>(0)) {
    return SafeConvert<E>(std::string_view(value ? value : ""), defaultValue);
  }
};

}  // namespace mavo::sdk::framework
