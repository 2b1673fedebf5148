#pragma once
// The style-driven rate-us popup: the flow of MavoRatingController with everything shown taken
// from one style; it always slides, always fades the feedback step and eases the panel's size.
#include "uikit/Rating/IRatingStyle.h"
#include "uikit/Rating/MavoRatingController.h"

namespace mavo::ui {

class MavoRatingControllerV2 : public MavoRatingController {
 public:
  static constexpr const char* EMOJI_HAPPY = "\U0001F600";
  static constexpr const char* EMOJI_CRY = "\U0001F606";
  static constexpr float kResizeSeconds = 0.15f;

  IRatingStyle* iRatingStyle();
  void RegisterRatingStyle(IRatingStyle* style) { _iRatingStyle = style; }

 protected:
  void PrepareContent() override {}
  Prefab Template() override { return iRatingStyle()->RatingPrefab; }
  void FillView(UIRatingView& view) override;
  bool ShowEffect() const override { return true; }
  bool FeedbackSkipsFade() const override { return false; }
  float ResizeSeconds(bool faded) const override { return faded ? kResizeSeconds : 0; }
  void FeedbackTexts(bool fourOrMore, std::string& title, std::string& info) override;

 private:
  IRatingStyle* _iRatingStyle = nullptr;
  std::unique_ptr<DefaultRatingStyle> _ownStyle;
};

}  // namespace mavo::ui
