#pragma once
// The parts of a settings page that are not rows, and the page.
#include "uikit/Settings/UISettingsRows.h"
#include "uikit/Settings/UISettingsGroup.h"
#include "uikit/Settings/UISettingsFiller.h"
#include "uikit/Settings/UISettingsScrollView.h"
#include "uikit/Settings/UISettingsVersion.h"
#include "uikit/Settings/UIOperationEvent.h"
#include "uikit/Settings/UISettingsView.h"
