#pragma once
// The floating ad monitor of the console: a small text panel ("ads_status" under the console
// root) that a finger drags around. Idle it is translucent (0.72); a touch (a tap or the end of a
// drag) makes it opaque for 5 s after the last one, counted on the frame clock. A tap that is
// not a drag runs `OnClickHandler`; becoming active or inactive tells `OnEnableHandler`.
#include <functional>
#include <string>

#include "devtools/console/view/UIOptionComponent.h"
#include "engine/core/TimerOwner.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace mavo::varozu::debugger {

class AdStatusMonitorView final : public UIOptionComponent,
                                  public engine::IPointerClickHandler,
                                  public engine::IBeginDragHandler,
                                  public engine::IDragHandler,
                                  public engine::IEndDragHandler {
 public:
  static constexpr float StartAlpha = 0.72f;

  std::function<void()> OnClickHandler;
  std::function<void()> OnDestroyHandler;
  std::function<void(bool)> OnEnableHandler;

  bool IsActive() const { return Active(); }
  void SetIsActive(bool active) { SetActive(active); }
  // The panel's opacity; 0 without a canvas group (setting it then does nothing).
  float Alpha() const;
  void SetAlpha(float alpha);
  void OnUpdateInfo(const std::string& text);
  std::string Info() const;
  bool IsDragging() const { return _isOnDragging; }

  void OnCreated() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnPointerClick(engine::PointerEventData& data) override;
  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;

 protected:
  void BindParts() override;

 private:
  // Opaque now, and again translucent 5 s after the last touch.
  void Activate();

  engine::Ref<engine::CanvasGroup> _canvasGroup;
  engine::Ref<engine::Text> _txtInfo;
  bool _isOnDragging = false;
  engine::TimerOwner _timers;
  engine::TimerHandle _resetTimer;
};

}  // namespace mavo::varozu::debugger
