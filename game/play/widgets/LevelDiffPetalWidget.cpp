/*
 * Shows progress as a row of petals, one for each difference to find. The widget decides how many
 * petals are visible, which are finished and how tightly they sit; each petal owns its look and
 * its two animations, the fill when it is finished and the pulse on success. Init clears the whole
 * row before building it, and later changes go to single petals by zero-based index. The instant
 * setters stop a running fill first, so that a tween cannot overwrite the state they set.
 */
#include "game/play/widgets/LevelDiffPetalWidget.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/ComponentSchema.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace game {

void LevelDiffPetalItem::Describe(engine::ComponentSchema& schema) {
  schema.Field("transFinishBg", &LevelDiffPetalItem::transFinishBg).Field("imgFinish", &LevelDiffPetalItem::imgFinish);
}
SPOTDIFF_COMPONENT(LevelDiffPetalItem, "LevelDiffPetalItem");

void LevelDiffPetalItem::Init(bool isFinish) {
  if (isFinish) SetFinishState();
  else Reset();
}

// Blends the background towards white: 0 gives the base colour and 1 gives white, with alpha
// unchanged. A base channel of 0.5 at factor 0.1 becomes 0.5 + 0.5 * 0.1 = 0.55.
void LevelDiffPetalItem::SetColorFactor(float factor) {
  _colorFactor = factor;
  auto* bg = transFinishBg ? transFinishBg->GetGameObject()->GetComponent<engine::Image>() : nullptr;
  if (!bg) return;
  // The base is read only once, because the image's colour is overwritten below; reading it again
  // would make each blend start from an already lightened colour.
  if (!_baseColorRead) {
    _baseColor = bg->color;
    _baseColorRead = true;
  }
  bg->color = engine::Color{_baseColor.r + (1 - _baseColor.r) * factor, _baseColor.g + (1 - _baseColor.g) * factor,
                            _baseColor.b + (1 - _baseColor.b) * factor, _baseColor.a};
}

// Covers the sequence and also tweens started on the two targets themselves. The success pulse is
// separate and is left running.
void LevelDiffPetalItem::KillFillTweens() {
  _fill.Kill();
  if (transFinishBg) engine::Tweens::KillTweensOf(transFinishBg.Get());
  if (imgFinish) engine::Tweens::KillTweensOf(imgFinish.Get());
}

void LevelDiffPetalItem::SetFinishState() {
  KillFillTweens();
  _isFinish = true;
  if (transFinishBg) transFinishBg->localScale = {1, 1, 1};
  if (imgFinish) imgFinish->SetFillAmount(1);
  SetColorFactor(0);
}

void LevelDiffPetalItem::Reset() {
  KillFillTweens();
  _pulse.Kill();
  _isFinish = false;
  if (transFinishBg) transFinishBg->localScale = {0, 0, 0};
  if (imgFinish) imgFinish->SetFillAmount(0);
  // A pulse stopped midway leaves the petal enlarged, so its own scale is put back as well.
  if (auto* own = engine::RectTransform::Of(GetGameObject())) own->localScale = {1, 1, 1};
  SetColorFactor(0);
}

void LevelDiffPetalItem::PlayFinishAnim(float duration) {
  // The petal counts as finished from the start of the animation, not from its end.
  _isFinish = true;
  KillFillTweens();
  _fill = engine::Sequence::Create();
  if (transFinishBg) {
    _fill.Append(engine::Tweens::Scale(transFinishBg.Get(), 1.2f, 0.8f * duration));
    _fill.Append(engine::Tweens::Scale(transFinishBg.Get(), 1.0f, 0.2f * duration));
  }
  if (engine::Image* fill = imgFinish.Get()) {
    engine::Ref<engine::Image> ref(fill);
    // Inserted at 0, the fill runs beside the scaling instead of after it. With a duration of 1
    // the background grows to 1.2 by 0.8 seconds and settles at 1.0 by 1 second, just as the fill
    // completes. SetTarget lets KillFillTweens find this tween by its image.
    _fill.Insert(0, engine::Tweens::To<float>([ref] { return ref ? ref->FillAmount() : 1.0f; },
                                              [ref](float v) {
                                                if (ref) ref->SetFillAmount(v);
                                              },
                                              1.0f, duration)
                        .SetTarget(fill));
  }
  _fill.SetLink(GetGameObject());
}

void LevelDiffPetalItem::PlayLevelSuccessAnim(float duration, float delay, float intermittent) {
  _pulse.Kill(true);
  auto* own = engine::RectTransform::Of(GetGameObject());
  engine::Ref<LevelDiffPetalItem> self(this);
  auto factorTo = [self](float from, float to, float d) {
    return engine::Tweens::To<float>([self] { return self ? self->ColorFactor() : 0.0f; },
                                     [self](float v) {
                                       if (self) self->SetColorFactor(v);
                                     },
                                     to, d)
        .From(from, false);
  };
  _pulse = engine::Sequence::Create();
  _pulse.Append(engine::Tweens::Scale(own, 1.2f, duration));
  _pulse.Insert(0, factorTo(0, 0.1f, duration));
  _pulse.AppendInterval(intermittent);
  _pulse.Append(engine::Tweens::Scale(own, 1.0f, duration));
  // The colour returns together with the shrinking. With duration 0.3 and intermittent 0.1 the
  // petal grows until 0.3, holds until 0.4 and is back at 0.7 seconds, all shifted by the delay.
  _pulse.Insert(duration + intermittent, factorTo(0.1f, 0, duration));
  _pulse.SetDelay(delay).SetLink(GetGameObject());
}

void LevelDiffPetalWidget::Describe(engine::ComponentSchema& schema) {
  schema.Field("rectWidget", &LevelDiffPetalWidget::rectWidget)
      .Field("_diffPetalItems", &LevelDiffPetalWidget::_diffPetalItems);
}
SPOTDIFF_COMPONENT(LevelDiffPetalWidget, "LevelDiffPetalWidget");

// The gap narrows as the row gets longer: 11 petals get 8, 12 to 16 get 4, and 17 or more get 0.
float LevelDiffPetalWidget::SpacingFor(int diffTotalNum) {
  if (diffTotalNum <= 11) return 8;
  if (diffTotalNum <= 16) return 4;
  return 0;
}

engine::HorizontalLayoutGroup* LevelDiffPetalWidget::HorizontalLayout() {
  if (!_horizontalLayout && rectWidget)
    _horizontalLayout = rectWidget->GetGameObject()->GetComponent<engine::HorizontalLayoutGroup>();
  return _horizontalLayout.Get();
}

void LevelDiffPetalWidget::Init(int diffTotalNum, int currentFindNum) {
  // Hides petals left from a longer row: going from 10 to 5 keeps indices 5 to 9 off. A total
  // above the number of petals shows only those that exist.
  Dispose();
  for (int index = 0; index < diffTotalNum && index < PetalCount(); ++index) {
    LevelDiffPetalItem* petal = _diffPetalItems[static_cast<std::size_t>(index)].Get();
    if (!petal) continue;
    if (index < currentFindNum) petal->SetFinishState();
    else petal->Reset();
    petal->GetGameObject()->SetActive(true);
  }
  if (engine::HorizontalLayoutGroup* layout = HorizontalLayout()) layout->spacing = SpacingFor(diffTotalNum);
}

void LevelDiffPetalWidget::Dispose() {
  for (const auto& petal : _diffPetalItems) {
    if (!petal) continue;
    petal->Reset();
    petal->GetGameObject()->SetActive(false);
  }
}

LevelDiffPetalItem* LevelDiffPetalWidget::GetDiffPetal(int diff) const {
  // Callers must handle null, which stands for an index outside the row or an empty slot.
  if (diff < 0 || diff >= PetalCount()) return nullptr;
  return _diffPetalItems[static_cast<std::size_t>(diff)].Get();
}

void LevelDiffPetalWidget::DoPetalPlaySuccessAnim(int index, float duration, float delay, float intermittent) {
  if (LevelDiffPetalItem* petal = GetDiffPetal(index)) petal->PlayLevelSuccessAnim(duration, delay, intermittent);
}

LevelDiffPetalItem* LevelDiffPetalWidget::GetNoFindPetal() const {
  for (const auto& petal : _diffPetalItems)
    if (petal && !petal->IsFind()) return petal.Get();
  return nullptr;
}

// Only adds finished petals; those from diffNum onwards keep their state, so lowering the count
// takes a new Init. It stops at the first missing petal, where Init skips it and goes on.
void LevelDiffPetalWidget::SetFindDiffNum(int diffNum) {
  for (int i = 0; i < diffNum; ++i) {
    LevelDiffPetalItem* petal = GetDiffPetal(i);
    if (!petal) return;
    petal->SetFinishState();
  }
}

}  // namespace game
