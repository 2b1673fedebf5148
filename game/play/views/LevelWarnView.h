#pragma once
// The out-of-lives dialog: revive by a rewarded ad, after 5 s also by 10 coins, skip the level
// by an ad, or give up. Kept between uses; every opening starts again from the ad offer.
#include <string>

#include "engine/scene/Ref.h"
#include "game/foundation/ViewBase.h"
#include "game/play/views/LevelFailOffer.h"

namespace engine {
class Button;
class ComponentSchema;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class LevelWarnView : public engine::Behaviour<LevelWarnView, ViewBase> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  // The dialog leaves only through its buttons.
  void Back() override {}
  // The first seconds: only the ad revive shows.
  bool InAdPhase() const;

  void OnADContinue();
  void OnCoinContinue();
  void OnADSkip();
  void OnGiveUp();

  engine::Ref<engine::RectTransform> _rectPanel;
  engine::Ref<engine::Text> _txtWarnContent;
  engine::Ref<engine::Button> _btnADContinue;
  engine::Ref<engine::Image> _imgMaskADContinue;
  engine::Ref<engine::Button> _btnCoinContinue;
  engine::Ref<engine::Button> _btnADSkip;
  engine::Ref<engine::Button> _btnClose;

 protected:
  void OnInitView() override;
  void OnShow() override;
  void OnClose() override { _offer.Kill(); }

 private:
  void SetContent(const std::string& term);

  LevelFailOffer _offer;
};

}  // namespace game
