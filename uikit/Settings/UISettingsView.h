/*
 * Holds references to the parts of one settings page and has no layout logic of its own. Other
 * code reaches the title, list, footers, rows and groups through these public fields. A reference
 * may be empty, so it is tested before use.
 */
#pragma once
// The page: the controller records the rows it creates here; the template may fill them too.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "uikit/Settings/UISettingsGroup.h"
#include "uikit/Settings/UISettingsItem.h"
#include "uikit/Settings/UISettingsScrollView.h"
#include "uikit/Settings/UISettingsSpliter.h"
#include "uikit/Settings/UISettingsTitle.h"
#include "uikit/Settings/UISettingsToggle.h"
#include "uikit/Settings/UISettingsVersion.h"

namespace engine {
class ComponentSchema;
}

namespace mavo::ui {

class UISettingsView : public engine::Behaviour<UISettingsView> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  void Dispose();

  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::RectTransform> root;
  engine::Ref<engine::Image> background;
  engine::Ref<UISettingsTitle> settingsTitle;
  engine::Ref<UISettingsScrollView> scrollView;
  // Two footers of the same type; each has its own SetActive, so one can be shown while the other
  // is hidden.
  engine::Ref<UISettingsVersion> versionInside;
  engine::Ref<UISettingsVersion> versionOutside;
  // Empty until the template or the code that creates the row fills it.
  engine::Ref<UISettingsToggle> toggleSounds;
  engine::Ref<UISettingsToggle> toggleMusic;
  engine::Ref<UISettingsToggle> toggleVibration;
  engine::Ref<UISettingsItem> itemShare;
  engine::Ref<UISettingsItem> itemContactUs;
  engine::Ref<UISettingsItem> itemVolunteer;
  engine::Ref<UISettingsItem> itemTheme;
  engine::Ref<engine::RectTransform> topGap;
  engine::Ref<UISettingsSpliter> spliterPreference;
  engine::Ref<UISettingsSpliter> spliterInformation;
  engine::Ref<UISettingsGroup> preferenceGroup;
  engine::Ref<UISettingsGroup> informationGroup;
};

}  // namespace mavo::ui
