/*
 * Turns the engine's name of a C++ type into the dotted form the game uses, and cuts the bare
 * class name from it.
 */
#include "game/foundation/TypeNames.h"

#include "engine/core/ExceptionInfo.h"

namespace game {

std::string TypeNames::FullName(const std::type_info& type) {
  std::string name = engine::ExceptionInfo::TypeName(type);
  static constexpr std::string_view kOwn = "game::";
  // Only a leading prefix goes; "game::" inside template arguments stays.
  if (name.rfind(kOwn, 0) == 0) name.erase(0, kOwn.size());
  static constexpr std::string_view kAnonymous = "(anonymous namespace)::";
  for (auto at = name.find(kAnonymous); at != std::string::npos; at = name.find(kAnonymous))
    name.erase(at, kAnonymous.size());
  // Scope separators outside template arguments become dots.
  std::string out;
  int depth = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      out += '.';
      ++i;
      continue;
    }
    out += c;
  }
  return out;
}

std::string TypeNames::Name(const std::type_info& type) {
  std::string full = FullName(type);
  auto angle = full.find('<');
  // Searching back from the '<' keeps dots in template arguments out: "NewEvent.Box<int>" has its
  // dot at 8 and gives "Box<int>". Without a '<' the whole name is searched.
  auto dot = full.rfind('.', angle);
  return dot == std::string::npos ? full : full.substr(dot + 1);
}

}  // namespace game
