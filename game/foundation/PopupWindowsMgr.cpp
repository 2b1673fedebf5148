/*
 * Registers pop-up classes and picks which one opens next. Declarations collect in one list shared
 * by the whole process; SetUp copies them into the manager's tables, sorted by show order, and
 * TryShowView walks those tables. ShowView opens the chosen pop-up and records its name, for this
 * run in showTypeName or for the day in PopupWindowData, and later walks skip recorded names.
 * MarkView records a name in the same lists without opening anything.
 */
#include "game/foundation/PopupWindowsMgr.h"

#include <algorithm>
#include <exception>

#include "engine/core/Async.h"
#include "engine/core/Log.h"
#include "game/foundation/AreaHooks.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/ViewMgr.h"

namespace game {
namespace {

// A function-local static is built on first use, so classes can be registered even during static
// initialisation.
std::vector<PopupDeclaration>& Declarations() {
  static std::vector<PopupDeclaration> declarations;
  return declarations;
}

constexpr const char* kEventPopup = "EventPopupWindow";

}  // namespace

const std::vector<PopupDeclaration>& PopupWindowsMgr::PopupClasses() { return Declarations(); }

void PopupWindowsMgr::ClearPopupClasses() { Declarations().clear(); }

// Registering a type again replaces its entry in place, so it keeps its position among pop-ups of
// equal order.
void PopupWindowsMgr::Declare(PopupDeclaration declaration) {
  auto& all = Declarations();
  auto same = std::find_if(all.begin(), all.end(), [&](const auto& d) { return d.type == declaration.type; });
  if (same != all.end()) {
    *same = std::move(declaration);
  } else {
    all.push_back(std::move(declaration));
  }
}

// "NewEvent.EventPopupWindow" gives "EventPopupWindow"; a name without a dot comes back whole.
std::string PopupWindowsMgr::ClassNameOf(const std::string& fullName) {
  auto dot = fullName.rfind('.');
  return dot == std::string::npos ? fullName : fullName.substr(dot + 1);
}

bool PopupWindowsMgr::Contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

std::string PopupWindowsMgr::NameOf(std::type_index type) const {
  auto it = _names.find(type);
  return it == _names.end() ? std::string() : it->second;
}

void PopupWindowsMgr::Start() { SetUp(); }

void PopupWindowsMgr::SetUp() {
  if (_setUp) return;
  // Set before the work, so a set-up that stops early on an error is not run again by Start.
  _setUp = true;
  popupWindowData = &PopupWindowData::Instance();

  std::vector<const PopupDeclaration*> collected;
  for (const PopupDeclaration& declaration : Declarations()) {
    if (!declaration.attribute) {
      engine::Log::Error(declaration.fullName + "没有PopupWindowsAttribute特性");
      return;
    }
    _names[declaration.type] = declaration.className;
    allOrders[declaration.type] = declaration.attribute->ShowOrder();
    allPopups[declaration.type] = declaration.attribute->TypePopup();
    collected.push_back(&declaration);
  }
  // By order, lowest first; the same order keeps the declaration order.
  std::stable_sort(collected.begin(), collected.end(), [](const PopupDeclaration* a, const PopupDeclaration* b) {
    return a->attribute->ShowOrder() < b->attribute->ShowOrder();
  });
  // allType is filled before the readiness tests are checked; TryShowView passes over a type that
  // has no entry in refAction.
  for (const PopupDeclaration* declaration : collected) allType.push_back(declaration->type);
  for (const PopupDeclaration* declaration : collected) {
    if (!declaration->isReady) {
      engine::Log::Error(declaration->className + "：没有 IsReady 的静态方法");
      return;
    }
    refAction[declaration->type] = declaration->isReady;
  }
}

void PopupWindowsMgr::TryShowView() {
  if (!popupWindowData) popupWindowData = &PopupWindowData::Instance();
  // Must come before the walk: on a new day it empties the list that holds EveryDay pop-ups back.
  popupWindowData->Refresh();
  for (std::type_index type : allType) {
    const std::string name = NameOf(type);
    const ShowTypePopup repetition = allPopups[type];
    if (repetition == ShowTypePopup::EveryTime && Contains(showTypeName, name)) continue;
    if (repetition == ShowTypePopup::EveryDay && Contains(popupWindowData->TheDataShowViewName, name)) continue;
    auto test = refAction.find(type);
    if (test == refAction.end() || !test->second) continue;
    try {
      if (!test->second()) continue;
      ShowView(type);
      return;
    } catch (...) {
      // A pop-up whose test or opening throws is reported, and the walk goes on to the next type.
      const std::exception_ptr error = std::current_exception();
      FirebaseExtension::LogException(error);
      engine::Log::Error(name + ": " + engine::DescribeException(error));
    }
  }
}

void PopupWindowsMgr::ShowView(std::type_index type) {
  const std::string name = NameOf(type);
  ViewMgr* views = ViewMgr::Instance();
  switch (allPopups[type]) {
    case ShowTypePopup::EveryDay:
      if (views) views->ShowViewByType(type, {});
      popupWindowData->TheDataShowViewName.push_back(name);
      popupWindowData->Save();
      break;
    case ShowTypePopup::EveryTime:
      // With the event closed nothing is recorded, so the pop-up keeps its turn; an unset hook
      // counts as open.
      if (name == kEventPopup && AreaHooks::IsEventOpen && !AreaHooks::IsEventOpen()) return;
      if (views) views->ShowViewByType(type, {});
      showTypeName.push_back(name);
      break;
    case ShowTypePopup::None:
      if (views) views->ShowViewByType(type, {});
      break;
  }
}

void PopupWindowsMgr::MarkView(std::type_index type) {
  const std::string name = NameOf(type);
  // An empty name means SetUp never stored this type, so there is nothing to record it by.
  if (name.empty()) return;
  switch (allPopups[type]) {
    case ShowTypePopup::EveryTime:
      if (!Contains(showTypeName, name)) showTypeName.push_back(name);
      break;
    case ShowTypePopup::EveryDay:
      if (!popupWindowData) popupWindowData = &PopupWindowData::Instance();
      // Avoids a duplicate entry and a needless save when the pop-up already had its turn today.
      if (!Contains(popupWindowData->TheDataShowViewName, name)) {
        popupWindowData->TheDataShowViewName.push_back(name);
        popupWindowData->Save();
      }
      break;
    case ShowTypePopup::None:
      break;
  }
}

}  // namespace game
