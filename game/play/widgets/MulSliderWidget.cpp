/*
 * Drives a pointer back and forth along a row and turns its position into a multiplier. The
 * layout's offsets create the zones, SetMulSliderData gives them multipliers and labels, and
 * InitWidget starts the sweep, whose update callback runs UpdateSliderMul. The last multiplier
 * found stays in _mul after StopPoint, so Mul() can be read once the pointer rests.
 */
#include "game/play/widgets/MulSliderWidget.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace game {

void MulSliderWidget::Describe(engine::ComponentSchema& schema) {
  schema.Field("allMulTexts", &MulSliderWidget::allMulTexts)
      .Field("zoneOffsets", &MulSliderWidget::zoneOffsets,
             [](MulSliderWidget& w, std::vector<float> offsets) {
               // Setting the offsets rebuilds the zones with multiplier 0, so SetMulSliderData has
               // to run afterwards, with one multiplier per offset.
               w.mulSliderDatas.clear();
               for (float offset : offsets) w.mulSliderDatas.push_back({offset, 0});
               w.zoneOffsets = std::move(offsets);
             })
      .Field("rectPoint", &MulSliderWidget::rectPoint)
      .Field("duration", &MulSliderWidget::duration)
      .Field("_rect", &MulSliderWidget::_rect);
}
SPOTDIFF_COMPONENT(MulSliderWidget, "MulSliderWidget");

void MulSliderWidget::SetMulSliderData(const std::vector<int>& muls) {
  if (muls.size() != mulSliderDatas.size()) throw std::invalid_argument("奖励倍数数组和UI上可显示的倍数数量不一致");
  for (std::size_t i = 0; i < muls.size(); ++i) {
    mulSliderDatas[i].mul = muls[i];
    const std::string label = "x" + std::to_string(muls[i]);
    // Labels mirror around index 3: i = 0 writes index 3 twice, i = 1 writes 4 and 2. Beyond i = 3
    // the unsigned subtraction wraps to a huge index, which the size check rejects.
    for (std::size_t at : {3 + i, 3 - i}) {
      if (at < allMulTexts.size())
        if (engine::Text* text = allMulTexts[at].Get()) text->text = label;
    }
  }
}

void MulSliderWidget::InitWidget(std::function<void(int)> onUpdate) {
  if (!_rect) _rect = engine::RectTransform::Of(GetGameObject());
  _onUpdateAction = std::move(onUpdate);
  const float half = _rect->sizeDelta.x * 0.5f;
  // With a width of 600, half is 300 and the pointer runs from -270 to 270.
  _pointStartX = kMargin - half;
  _pointEndX = half - kMargin;
  engine::RectTransform* point = rectPoint.Get();
  if (!point) return;
  point->anchoredPosition.x = _pointStartX;
  // Ends the sweep of an earlier InitWidget, so that two tweens don't move the same point.
  _sweep.Kill();
  engine::Ref<MulSliderWidget> self(this);
  _sweep = engine::Tweens::AnchorPosX(point, _pointEndX, duration)
               .SetLoops(-1, engine::LoopType::Yoyo)
               .SetEase(engine::Ease::InOutSine)
               .SetLink(GetGameObject())
               .OnUpdate([self] {
                 if (MulSliderWidget* widget = self.Get()) widget->UpdateSliderMul();
               });
}

void MulSliderWidget::UpdateSliderMul() {
  engine::RectTransform* point = rectPoint.Get();
  if (!point) return;
  const float x = point->anchoredPosition.x;
  for (const MulSliderData& zone : mulSliderDatas) {
    // The first match wins, so offsets must ascend. With offsets 50 and 120, x = -80 fails the
    // first test and takes the second zone; past the last offset _mul keeps its value.
    if (std::fabs(x) <= zone.offset) {
      _mul = zone.mul;
      if (_onUpdateAction) _onUpdateAction(_mul);
      return;
    }
  }
}

void MulSliderWidget::StopPoint() { _sweep.Kill(); }

}  // namespace game
