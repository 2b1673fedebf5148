#pragma once
// The declaration of a pop-up class: where it comes in the order and how often it may open.
#include <cstdint>

namespace game {

enum class EViewShowOrder : std::int32_t { First = 0, Second = 1, Third = 2 };

// None: whenever ready; EveryTime: once per run of the app; EveryDay: once per local day.
enum class ShowTypePopup : std::int32_t { None = 0, EveryTime = 1, EveryDay = 2 };

class PopupWindowsAttribute {
 public:
  constexpr PopupWindowsAttribute(EViewShowOrder showOrder, ShowTypePopup typePopup)
      : _showOrder(showOrder), _typePopup(typePopup) {}
  constexpr EViewShowOrder ShowOrder() const { return _showOrder; }
  constexpr ShowTypePopup TypePopup() const { return _typePopup; }

 private:
  EViewShowOrder _showOrder;
  ShowTypePopup _typePopup;
};

}  // namespace game
