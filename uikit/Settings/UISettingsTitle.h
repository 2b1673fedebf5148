/*
 * Declares the row whose back button reports through OnClickBack. Texts, images and colours come
 * from outside through the setters, and the parts are held as references that may be empty.
 */
#pragma once
// Title bar with a back arrow; lives on the page root.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "uikit/Settings/UISettingItemBase.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {
class ComponentSchema;
}

namespace mavo::ui {

class UISettingsTitle : public SettingRow<UISettingsTitle> {
 public:
  // Distance from the edge; UpdateLayout multiplies it by the direction.
  static constexpr float kBackButtonX = 80;
  void Init() override;
  int UpdateLayout() override;
  static void Describe(engine::ComponentSchema& schema);

  void SetTitleText(const std::string& text);
  void SetTitleTextColor(engine::Color color);
  // Null without a title text, so callers test the result.
  engine::GameObject* GetTitleTextObj() const { return _txtTitle ? _txtTitle->GetGameObject() : nullptr; }
  void SetBtnBackImage(std::shared_ptr<engine::Sprite> sprite);
  void SetBtnBackImageColor(engine::Color color);
  void SetBackground(std::shared_ptr<engine::Sprite> sprite);
  void SetSafeOffset(float y);
  void SetBannerWidth(float width);

  engine::Ref<engine::Button> _btnBack;
  engine::Ref<engine::Text> _txtTitle;
  // Left empty, a click does nothing.
  std::function<void()> OnClickBack;
};

}  // namespace mavo::ui
