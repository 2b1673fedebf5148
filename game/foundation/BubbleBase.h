#pragma once
// A hint bubble: shown through its canvas group, optionally popped in with the bubble preset,
// and then hidden by the next tap anywhere (the bubble itself included). Subclasses fill it.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Canvas.h"

namespace engine {
class ComponentSchema;
class RectTransform;
}  // namespace engine

namespace game {

class BubbleBase : public engine::Behaviour<BubbleBase> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::CanvasGroup> cg;
  bool isShowAnim = false;
  bool _isCheckClickOther = true;
  engine::Ref<engine::RectTransform> animationTransform;  // optional: the part that pops
  engine::Vector2 pivot{0.5f, 0.5f};

  engine::CanvasGroup* cgBubble() const { return cg.Get(); }

  void Awake() override;
  void OnDestroy() override;

  virtual void ShowBubble();
  void ResetBubble();
  void PlayBubbleAnim();
  // Whether the tap watcher is waiting for the next tap.
  bool IsWatchingTaps() const { return _watching; }

 private:
  void CheckClick();
  void StopWatching();

  engine::Ref<engine::RectTransform> _animated;
  bool _watching = false;
};

}  // namespace game
