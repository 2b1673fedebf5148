#pragma once
// Tables of the kit's resources by module and key, shared by every IResources implementation so
// their misses log the same lines.
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"
#include "uikit/Common/UIEnum.h"

namespace mavo::ui::resource_table {

// "<head> <module> <key>"
inline std::string Line(std::string_view head, MavoModuleType module, std::string_view key) {
  return std::string(head) + " " + ModuleName(module) + " " + std::string(key);
}

template <class Table, class V>
void Store(Table& table, MavoModuleType module, std::string_view key, V value) {
  auto& inner = table[module];
  auto it = inner.find(key);
  if (it == inner.end()) inner.emplace(std::string(key), std::move(value));
  else it->second = std::move(value);
}

// Nothing, silently, for a module never filled; `missLine` in the log for a key the module lacks.
template <class Table>
auto Lookup(const Table& table, MavoModuleType module, std::string_view key, std::string_view missLine) ->
    typename Table::mapped_type::mapped_type {
  auto outer = table.find(module);
  if (outer == table.end()) return {};
  auto it = outer->second.find(key);
  if (it == outer->second.end()) {
    engine::Log::Info(Line(missLine, module, key));
    return {};
  }
  return it->second;
}

}  // namespace mavo::ui::resource_table
