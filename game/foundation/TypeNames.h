#pragma once
// Class names as the game's logs, crash reports and file names show them. The game's
// own namespace is the global one: game::SettingView is "SettingView", and a class in
// a nested namespace carries it with dots, game::NewEvent::EventGameData being
// "NewEvent.EventGameData". Anonymous namespaces are left out.
#include <string>
#include <typeinfo>

namespace game {

class TypeNames {
 public:
  static std::string FullName(const std::type_info& type);
  // The class name without namespace: "EventGameData".
  static std::string Name(const std::type_info& type);

  template <class T>
  static std::string FullNameOf() {
    return FullName(typeid(T));
  }
  template <class T>
  static std::string NameOf() {
    return Name(typeid(T));
  }
};

}  // namespace game
