#pragma once
// The page's list. Its rows fit when the content is no taller than the design height less the
// list's top offset and the footer's room.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/ScrollRect.h"
#include "uikit/Settings/UISettingItemBase.h"
#include "uikit/Settings/UISettingsSpliter.h"

namespace engine {
class ComponentSchema;
}

namespace mavo::ui {

class UISettingsScrollView : public engine::Behaviour<UISettingsScrollView> {
 public:
  static constexpr float kFooterRoom = 224;
  static constexpr float kPhoneWidth = 1084;
  static constexpr float kPadWidthAtDesign = 1204;

  void Awake() override { Init(); }
  void Init();
  static void Describe(engine::ComponentSchema& schema);

  void InitLayout() { SetScrollViewByDevice(); }
  void SetScrollViewByDevice();
  void SetBottomInfo();
  std::vector<UISettingItemBase*> GetItems() const;
  std::vector<UISettingsSpliter*> GetSpliters() const;
  engine::GameObject* GetContentTransform() const { return _content ? _content->GetGameObject() : nullptr; }
  engine::ScrollRect* scrollRect() const { return _scrollRect.Get(); }
  engine::RectTransform* content() const { return _content.Get(); }
  void SetSafeOffset(float top, float bot);

  engine::Ref<engine::RectTransform> _rectTrans;
  engine::Ref<engine::ScrollRect> _scrollRect;
  engine::Ref<engine::RectTransform> _content;
  float _botOffset = 0;
  std::function<void(bool)> OnCheckRange;
};

}  // namespace mavo::ui
