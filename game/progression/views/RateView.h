#pragma once
// The rating dialog: hosts the kit's rate-us popup, records that it was shown and acts on the
// result (five stars: the platform's rating prompt; fewer: a feedback mail). Each opening builds
// a fresh popup, once the game's registries are filled from their data assets (a few frames).
#include <memory>
#include <string>

#include "engine/core/Task.h"
#include "engine/scene/Ref.h"
#include "game/foundation/ViewBase.h"
#include "uikit/Rating/MavoRatingController.h"

namespace game {

class RateView : public engine::Behaviour<RateView, ViewBase> {
 public:
  RateView() = default;
  // The popup belongs to the screen object it was built for: a copy (the layout template's) starts bare.
  RateView(const RateView& other);


  void OnRateEvent(int star, const std::string& msg);
  void OnClickClose();
  // The dialog stays until the player closes it.
  void Back() override {}

  mavo::ui::MavoRatingController* ratingController() const { return _ratingController.get(); }

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}

 private:
  static engine::Task<void> BuildPopupAsync(engine::Ref<RateView> self);
  void ShowPopup();

  std::unique_ptr<mavo::ui::MavoRatingController> _ratingController;
  mavo::ui::MavoRatingSpec _setup;
};

}  // namespace game
