#pragma once
// Opens at most one pop-up each time the home screen asks: the first, in show order, that has
// not had its turn in this run (EveryTime) or on this local day (EveryDay) and whose readiness
// test says yes. The day's pop-ups are kept in PopupWindowData.
//
// C++ has no reflection, so pop-up classes are registered in code, in the game's declaration order:
//   PopupWindowsMgr::RegisterPopupClass<EventPopupWindow>("NewEvent.EventPopupWindow");
// Main thread only.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/scene/Singleton.h"
#include "game/foundation/PopupWindowData.h"
#include "game/foundation/PopupWindowsAttribute.h"
#include "game/foundation/PopupWindowsBaseView.h"

namespace game {

struct PopupDeclaration {
  std::type_index type = typeid(void);
  std::string fullName;   // "NewEvent.EventPopupWindow"
  std::string className;  // "EventPopupWindow", the name pop-ups are recorded by
  std::optional<PopupWindowsAttribute> attribute;
  std::function<bool()> isReady;
};

class PopupWindowsMgr : public engine::MonoSingleton<PopupWindowsMgr> {
 public:
  static engine::MonoSingletonAttribute SingletonAttribute() {
    return {engine::EMonoSingletonType::CreateOnNewObject, true, "", true};
  }

  template <class T>
  static void RegisterPopupClass(std::string fullName) {
    static_assert(std::is_base_of_v<PopupWindowsBaseView, T>, "a pop-up class derives from PopupWindowsBaseView");
    PopupDeclaration declaration;
    declaration.type = typeid(T);
    declaration.fullName = std::move(fullName);
    declaration.className = ClassNameOf(declaration.fullName);
    if constexpr (requires { { T::PopupAttribute() } -> std::convertible_to<PopupWindowsAttribute>; })
      declaration.attribute = T::PopupAttribute();
    if constexpr (requires { { T::IsReady() } -> std::convertible_to<bool>; })
      declaration.isReady = [] { return static_cast<bool>(T::IsReady()); };
    Declare(std::move(declaration));
  }
  static const std::vector<PopupDeclaration>& PopupClasses();
  static void ClearPopupClasses();

  std::vector<std::type_index> allType;
  std::vector<std::string> showTypeName;
  std::map<std::type_index, EViewShowOrder> allOrders;
  std::map<std::type_index, ShowTypePopup> allPopups;
  std::map<std::type_index, std::function<bool()>> refAction;
  PopupWindowData* popupWindowData = nullptr;

  void Start() override;
  // Also callable before Start (it then runs once).
  void SetUp();
  bool IsSetUp() const { return _setUp; }

  void TryShowView();
  void ShowView(std::type_index type);
  template <class T>
  void MarkView() {
    MarkView(typeid(T));
  }
  void MarkView(std::type_index type);

 private:
  static void Declare(PopupDeclaration declaration);
  static std::string ClassNameOf(const std::string& fullName);
  std::string NameOf(std::type_index type) const;
  static bool Contains(const std::vector<std::string>& list, const std::string& name);

  std::map<std::type_index, std::string> _names;
  bool _setUp = false;
};

}  // namespace game
