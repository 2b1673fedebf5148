#pragma once
// The transient tip: one line of text. Never on the back stack.
#include <string>
#include <utility>

#include "game/foundation/ViewBase.h"

namespace game {

struct TipViewArgs {
  explicit TipViewArgs(std::string content) : content(std::move(content)) {}
  std::string content;
};

class TipView : public engine::Behaviour<TipView, ViewWithArgs<TipViewArgs>> {
 public:
  std::string ViewName() const override { return "TipView"; }
  EViewLayer ViewLayer() const override { return EViewLayer::TipLayer; }
  EViewShow ViewShow() const override { return EViewShow::None; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return true; }

 protected:
  void OnInitView() override;
  void OnShow(const TipViewArgs& args) override;
  void OnClose() override {}
};

}  // namespace game
