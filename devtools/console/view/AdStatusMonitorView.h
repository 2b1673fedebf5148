#pragma once
// The floating ad monitor of the console: a small text panel ("ads_status" under the console
// root). A tap runs `OnClickHandler`; becoming active or inactive tells `OnEnableHandler`.
#include <functional>
#include <string>

#include "devtools/console/view/UIOptionComponent.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace mavo::varozu::debugger {

class AdStatusMonitorView final : public UIOptionComponent, public engine::IPointerClickHandler {
 public:
  static constexpr float StartAlpha = 0.72f;

  std::function<void()> OnClickHandler;
  std::function<void()> OnDestroyHandler;
  std::function<void(bool)> OnEnableHandler;

  bool IsActive() const { return Active(); }
  void SetIsActive(bool active) { SetActive(active); }
  // The panel's opacity; 0 without a canvas group.
  float Alpha() const;
  void SetAlpha(float alpha);
  void OnUpdateInfo(const std::string& text);
  std::string Info() const;

  void OnCreated() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnPointerClick(engine::PointerEventData& data) override;

 protected:
  void BindParts() override;

 private:
  engine::Ref<engine::CanvasGroup> _canvasGroup;
  engine::Ref<engine::Text> _txtInfo;
};

}  // namespace mavo::varozu::debugger
