#pragma once
// The screen contract the screen manager calls.
#include <any>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "game/foundation/EViewClose.h"
#include "game/foundation/EViewLayer.h"
#include "game/foundation/EViewShow.h"

namespace game {

// The arguments type of a screen that opens without any.
struct NoViewArgs {};

// A screen's opening arguments on their way from the typed ShowView<T> to the screen's OnShow:
// one value of the screen's own arguments type, or nothing.
class ViewArgs {
 public:
  ViewArgs() = default;
  template <class A>
  static ViewArgs Of(A args) {
    ViewArgs erased;
    erased._value = std::move(args);
    return erased;
  }

  bool Empty() const { return !_value.has_value(); }
  std::type_index Type() const { return _value.type(); }
  // The value when it is an A, else null.
  template <class A>
  const A* Get() const {
    return std::any_cast<A>(&_value);
  }

 private:
  std::any _value;
};

class IView {
 public:
  virtual ~IView() = default;

  virtual std::string ViewName() const = 0;
  virtual EViewLayer ViewLayer() const = 0;
  virtual EViewShow ViewShow() const = 0;
  virtual EViewClose ViewClose() const = 0;
  virtual bool DontDestroy() const = 0;
  virtual void InitView() = 0;
  virtual void Show(const ViewArgs& args) = 0;
  virtual void Close() = 0;
};

}  // namespace game
