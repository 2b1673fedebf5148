#pragma once
// Building blocks of the option tables that join the options page: a value row, a button row,
// and a value read as the kind a setter wants.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "devtools/panel/DebugPanel.h"

namespace devtools::panel {

// Numbers truncate, a toggle reads 1 or 0, text reads 0.
inline int AsInt(const OptionValue& v) {
  if (const double* d = std::get_if<double>(&v)) return static_cast<int>(*d);
  if (const bool* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  return 0;
}
inline bool AsBool(const OptionValue& v) {
  if (const bool* b = std::get_if<bool>(&v)) return *b;
  return AsInt(v) != 0;
}
inline std::string AsText(const OptionValue& v) {
  if (const std::string* s = std::get_if<std::string>(&v)) return *s;
  return {};
}

// A row without a setter shows read only, whatever `kind` says.
inline OptionEntry ValueRow(std::string member, const char* category, std::string display, std::optional<int> sort,
                            OptionKind kind, std::function<OptionValue()> get,
                            std::function<void(const OptionValue&)> set = {}, std::optional<double> step = std::nullopt) {
  OptionEntry e;
  e.member = std::move(member);
  e.category = category;
  e.displayName = std::move(display);
  e.sort = sort;
  e.step = step;
  e.kind = set ? kind : OptionKind::ReadOnly;
  e.get = std::move(get);
  e.set = std::move(set);
  return e;
}

inline OptionEntry ButtonRow(std::string member, const char* category, std::string display, std::optional<int> sort,
                             std::function<void()> action) {
  OptionEntry e;
  e.member = std::move(member);
  e.category = category;
  e.displayName = std::move(display);
  e.sort = sort;
  e.kind = OptionKind::Button;
  e.action = std::move(action);
  return e;
}

}  // namespace devtools::panel
