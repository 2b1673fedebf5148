/*
 * Reads a text of key and number pairs into a map and writes it back in key order. Read uses one
 * splitter twice, first for the entries and then for the two sides of an entry. The pieces are
 * views into the JSON value's own string, so they are valid only while it lives; keys are copied
 * into the map.
 */
#include "framework/core/utils/StringToIntDictionaryConverter.h"

#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "framework/core/runtime/StringExtention.h"

namespace mavo::sdk::framework {
namespace {

std::vector<std::string_view> Split(std::string_view text, char separator, bool dropEmpty) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) at = text.size();
    std::string_view part = text.substr(start, at - start);
    if (!dropEmpty || !part.empty()) parts.push_back(part);
    start = at + 1;
  }
  return parts;
}

}  // namespace

std::map<std::string, std::int32_t> StringToIntDictionaryConverter::Read(const nlohmann::json& value) {
  std::map<std::string, std::int32_t> map;
  if (!value.is_string()) return map;
  const auto& text = value.get_ref<const std::string&>();
  for (std::string_view entry : Split(text, ';', true)) {
    // Empty pieces are kept so the count shows the shape: "a:1" gives 2, "a:1:" gives 3 and is
    // skipped, ":1" gives 2 and is stored under an empty key.
    const auto pair = Split(entry, ':', false);
    if (pair.size() != 2) continue;
    const auto number = StringExtention::TryParseInt(pair[1]);
    if (!number) continue;
    // emplace leaves an existing key as it is, so "a:1;a:2;b:3" yields only a = 1.
    if (!map.emplace(std::string(pair[0]), *number).second) {
      engine::Log::Error("Parse ConfigMap error: An item with the same key has already been added. Key: " +
                         std::string(pair[0]));
      break;
    }
  }
  return map;
}

nlohmann::json StringToIntDictionaryConverter::Write(const std::map<std::string, std::int32_t>& map) {
  std::string text;
  for (const auto& [key, number] : map) {
    if (!text.empty()) text += ';';
    text += key + ":" + std::to_string(number);
  }
  return text;
}

}  // namespace mavo::sdk::framework
