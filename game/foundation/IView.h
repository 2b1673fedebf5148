#pragma once
// The screen contract the screen manager calls.
#include <any>
#include <string>
#include <vector>

#include "game/foundation/EViewClose.h"
#include "game/foundation/EViewLayer.h"
#include "game/foundation/EViewShow.h"

namespace game {

// Opening arguments of any type; may be empty.
using ViewDatas = std::vector<std::any>;

class IView {
 public:
  virtual ~IView() = default;

  virtual std::string ViewName() const = 0;
  virtual EViewLayer ViewLayer() const = 0;
  virtual EViewShow ViewShow() const = 0;
  virtual EViewClose ViewClose() const = 0;
  virtual bool DontDestroy() const = 0;
  virtual void InitView() = 0;
  virtual void Show(const ViewDatas& datas) = 0;
  virtual void Close() = 0;
};

}  // namespace game
