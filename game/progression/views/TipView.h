#pragma once
// The transient tip: one line of text. Never on the back stack.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class TipView : public engine::Behaviour<TipView, ViewBase> {
 public:
  std::string ViewName() const override { return "TipView"; }
  EViewLayer ViewLayer() const override { return EViewLayer::TipLayer; }
  EViewShow ViewShow() const override { return EViewShow::None; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return true; }

 protected:
  void OnInitView() override;
  // datas[0]: the text (std::string).
  void OnShow(const ViewDatas& datas) override;
  void OnClose() override {}
};

}  // namespace game
