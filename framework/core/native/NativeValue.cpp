/*
 * Answers questions about a NativeValue from the alternative its variant holds: a key lookup, a
 * text form and a type name. The text form calls itself for the items of lists and maps. A new
 * alternative in Storage needs an overload in the visitor and a case in the type-name switch.
 */
#include "framework/core/native/NativeValue.h"

#include "framework/core/utils/DictionaryExtensions.h"

namespace mavo::varozu::platform::native {

using mavo::sdk::framework::DictionaryExtensions;

// The pointer aims into the held map, so it lasts only as long as that entry does. A key stored
// with a null value still gives a non-null pointer, unlike a missing key.
const NativeValue* NativeValue::Find(std::string_view key) const {
  const NativeMap* map = If<NativeMap>();
  if (!map) return nullptr;
  auto it = map->find(key);
  return it == map->end() ? nullptr : &it->second;
}

std::string NativeValue::ToText() const {
  struct Visitor {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(bool value) const { return DictionaryExtensions::TextOf(value); }
    std::string operator()(int32_t value) const { return std::to_string(value); }
    std::string operator()(int64_t value) const { return std::to_string(value); }
    std::string operator()(float value) const { return DictionaryExtensions::InvariantText(value); }
    std::string operator()(double value) const { return DictionaryExtensions::InvariantText(value); }
    std::string operator()(const std::string& value) const { return value; }
    std::string operator()(const NativeList& list) const {
      std::string text = "[";
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) text += ", ";
        // Items are not quoted and null adds nothing: a list of 1, null and "a" becomes "[1, ,
        // a]".
        text += list[i].ToText();
      }
      return text + "]";
    }
    std::string operator()(const NativeMap& map) const {
      std::string text = "{";
      bool first = true;
      // The map iterates in key order, not insertion order.
      for (const auto& [key, value] : map) {
        if (!first) text += ", ";
        first = false;
        text += key;
        text += '=';
        text += value.ToText();
      }
      return text + "}";
    }
  };
  return std::visit(Visitor{}, _value);
}

const char* NativeValue::TypeName() const noexcept {
  // The numbers are positions in Storage, so reordering its alternatives would silently change the
  // names.
  switch (_value.index()) {
    case 0: return "Null";
    case 1: return "Boolean";
    case 2: return "Int32";
    case 3: return "Int64";
    case 4: return "Single";
    case 5: return "Double";
    case 6: return "String";
    case 7: return "List";
    default: return "Map";
  }
}

}  // namespace mavo::varozu::platform::native
