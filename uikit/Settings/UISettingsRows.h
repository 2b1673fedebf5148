#pragma once
// Every row kind of a settings page.
#include "uikit/Settings/UISettingsTitle.h"
#include "uikit/Settings/UISettingsItem.h"
#include "uikit/Settings/UISettingsToggle.h"
#include "uikit/Settings/UISettingsSpliter.h"
#include "uikit/Settings/UISettingsGroupFiller.h"
#include "uikit/Settings/UISettingsLayout.h"
