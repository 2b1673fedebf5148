/*
 * Plays one missed-tap marker from spawn to return. The static entry takes a pooled marker and
 * starts it at the tap. Ring and cross then animate side by side, and the end of the cross's
 * sequence parks the marker, restores the ring and despawns it. Since the same object is used
 * again, that end step must undo what the animation changed.
 */
#include "game/play/PictureMiss.h"

#include "engine/core/Engine.h"
#include "engine/pool/SpawnPool.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/play/UIPool.h"

namespace game {

void PictureMiss::Describe(engine::ComponentSchema& schema) {
  schema.Field("_rect", &PictureMiss::_rect).Field("_bg", &PictureMiss::_bg).Field("_icon", &PictureMiss::_icon);
}
SPOTDIFF_COMPONENT(PictureMiss, "PictureMiss");

PictureMiss* PictureMiss::Show(engine::GameObject* parent, engine::Vector3 worldPosition) {
  // May come back null; the caller then gets null and nothing plays.
  PictureMiss* miss = UIPool::SpawnPictureMissItem(parent);
  if (miss) miss->Play(worldPosition);
  return miss;
}

void PictureMiss::Play(engine::Vector3 worldPosition) {
  engine::RectTransform* rect = _rect ? _rect.Get() : engine::RectTransform::Of(GetGameObject());
  rect->SetPosition(worldPosition);
  if (engine::Image* ring = _bg.Get()) {
    engine::RectTransform* ringRect = engine::RectTransform::Of(ring->GetGameObject());
    // The ring has two tween targets, its rectangle for the scale and its image for the alpha, so
    // both are cleared before new ones start.
    engine::Tweens::KillTweensOf(ringRect);
    engine::Tweens::KillTweensOf(ring);
    engine::Tweens::Scale(ringRect, 2.5f, 0.5f);
    engine::Tweens::Alpha(ring, 0, 0.4f).SetEase(engine::Ease::InCubic);
  }
  engine::Ref<PictureMiss> self(this);
  engine::Sequence rocking = engine::Sequence::Create();
  if (engine::Image* cross = _icon.Get()) {
    engine::RectTransform* crossRect = engine::RectTransform::Of(cross->GetGameObject());
    engine::Tweens::KillTweensOf(crossRect);
    rocking.Append(engine::Tweens::RotateZ(crossRect, 50, 0.16f))
        .Append(engine::Tweens::RotateZ(crossRect, -40, 0.288f))
        .Append(engine::Tweens::RotateZ(crossRect, 0, 0.128f));
  } else {
    // Without a cross, an empty wait of 0.576 s keeps the sequence as long as the rocking, so the
    // cleanup still comes after the ring's 0.5 s widening.
    rocking.AppendInterval(Duration);
  }
  rocking.SetLink(GetGameObject()).OnComplete([self] {
    // The weak handle is checked because the marker may be gone by the time the sequence ends.
    PictureMiss* miss = self.Get();
    if (!miss) return;
    engine::RectTransform* rect = miss->_rect ? miss->_rect.Get() : engine::RectTransform::Of(miss->GetGameObject());
    rect->anchoredPosition = ParkedPosition;
    if (engine::Image* ring = miss->_bg.Get()) {
      // The ring ended at scale 2.5 and alpha 0 and would start its next use invisible. The cross
      // needs no such reset, as its last turn ends at 0 degrees.
      engine::RectTransform::Of(ring->GetGameObject())->localScale = {1, 1, 1};
      ring->color = engine::Color{1, 0, 0, 1};
    }
    if (UIPool* pool = UIPool::Instance(); pool && pool->levelPool) pool->levelPool->Despawn(miss->GetGameObject(), nullptr);
  });
}

void PictureMiss::OnDestroy() {
  // At shutdown the engine may already be gone, and the tweens with it.
  if (!engine::Engine::TryCurrent()) return;
  for (engine::Component* part : {static_cast<engine::Component*>(_bg.Get()), static_cast<engine::Component*>(_icon.Get())})
    if (part) engine::Tweens::KillTweensOf(engine::RectTransform::Of(part->GetGameObject()));
  if (_bg) engine::Tweens::KillTweensOf(_bg.Get());
}

}  // namespace game
