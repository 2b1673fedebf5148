#pragma once
// The row kinds of a settings page.
#include <functional>

#include "engine/ui/Button.h"
#include "uikit/Common/GToggle.h"
#include "uikit/Settings/UISettingItemBase.h"

namespace mavo::ui {

template <class T>
using SettingRow = engine::Behaviour<T, UISettingItemBase>;

// Title bar with a back arrow; lives on the page root.
class UISettingsTitle : public SettingRow<UISettingsTitle> {
 public:
  static constexpr float kBackButtonX = 80;
  void Init() override;
  int UpdateLayout() override;
  void OnCloned(const engine::CloneMap& map) override;
  static void RegisterLayoutType();

  void SetTitleText(const std::string& text);
  void SetTitleTextColor(engine::Color color);
  engine::GameObject* GetTitleTextObj() const { return _txtTitle ? _txtTitle->GetGameObject() : nullptr; }
  void SetBtnBackImage(std::shared_ptr<engine::Sprite> sprite);
  void SetBtnBackImageColor(engine::Color color);
  void SetBackground(std::shared_ptr<engine::Sprite> sprite);
  void SetSafeOffset(float y);
  void SetBannerWidth(float width);

  engine::Ref<engine::Button> _btnBack;
  engine::Ref<engine::Text> _txtTitle;
  std::function<void()> OnClickBack;
};

// Tappable navigation row.
class UISettingsItem : public SettingRow<UISettingsItem> {
 public:
  static constexpr float kRowPadding = 137;
  void Init() override;
  int UpdateLayout() override;
  void OnCloned(const engine::CloneMap& map) override;
  static void RegisterLayoutType();

  void SetNativeImage(std::shared_ptr<engine::Sprite> sprite);
  void SetNativeImageColor(engine::Color color);
  void SetBackground(std::shared_ptr<engine::Sprite> sprite);

  engine::Ref<engine::RectTransform> _arrowTrans;
  engine::Ref<engine::Button> _btnItem;
  engine::Ref<engine::Image> _btnBackImage;
  engine::Ref<engine::RectTransform> _btnBackground;
  engine::Ref<engine::RectTransform> _txtDescTrans;
  std::function<void()> OnClickItem;
};

// On/off row.
class UISettingsToggle : public SettingRow<UISettingsToggle>, public IGToggle {
 public:
  void Init() override;
  int UpdateLayout() override;
  void OnCloned(const engine::CloneMap& map) override;
  static void RegisterLayoutType();

  int Id() const override { return _id; }
  void SetId(int id) override { _id = id; }
  bool Value() const override { return _value; }
  void SetValueProperty(bool value) override { SetValue(value); }
  // Shows the matching look; raises nothing.
  void SetValue(bool value) override;
  void OnClickItemEvent();
  void SetToggleImage(std::shared_ptr<engine::Sprite> on, std::shared_ptr<engine::Sprite> off);
  void SetBackground(std::shared_ptr<engine::Sprite> sprite);

  engine::Ref<engine::RectTransform> _toggleTrans;
  engine::Ref<engine::Button> _btnItem;
  engine::Ref<engine::GameObject> _onObject;
  engine::Ref<engine::GameObject> _offObject;
  engine::Ref<GToggleGroup> _group;
  engine::Ref<engine::RectTransform> _txtDescTrans;
  bool _value = false;
  int _id = 0;
  std::function<void(bool)> OnClickToggle;
};

// Section header.
class UISettingsSpliter : public SettingRow<UISettingsSpliter> {
 public:
  static constexpr int kPhoneOffset = 40;
  int UpdateLayout() override;
  static void RegisterLayoutType();
  void SetSpliterRectOffset(float n);
  void OnResortText(bool isRTL);
};

// Gap between two panel rows, with a thin split line.
class UISettingsGroupFiller : public SettingRow<UISettingsGroupFiller> {
 public:
  void Init() override;
  int UpdateLayout() override;
  void OnCloned(const engine::CloneMap& map) override;
  static void RegisterLayoutType();
  void SetFillerRectHeight(int height);
  void SetFillerRectLineHeight(int height);
  void SetBackground(std::shared_ptr<engine::Sprite> sprite);
  void SetSplitLineImg(std::shared_ptr<engine::Sprite> sprite);

  engine::Ref<engine::RectTransform> _splitLine;
  engine::Ref<engine::Image> _splitLineImg;
  engine::Ref<engine::RectTransform> rectTransform;
};

// A row that sizes its own spacers so that icon, label and arrow fill its width.
class UISettingsLayout : public SettingRow<UISettingsLayout> {
 public:
  void Init() override;
  int UpdateLayout() override;
  void OnCloned(const engine::CloneMap& map) override;
  static void RegisterLayoutType();
  // Builds a bare laid-out row object beside this one; gives this row back.
  UISettingsLayout* CreateLayoutItem(const std::string& itemName, const std::string& iconName,
                                     const std::string& content, const std::string& toggle, const std::string& theme);

  engine::Ref<engine::RectTransform> _arrowTrans;
  engine::Ref<engine::Button> _btnItem;
  engine::Ref<engine::RectTransform> _splitLeft;
  engine::Ref<engine::RectTransform> _splitLeftMiddle;
  engine::Ref<engine::RectTransform> _splitRight;
  engine::Ref<engine::RectTransform> _splitRighrMiddle;
  std::function<void()> OnClickItem;
};

}  // namespace mavo::ui
