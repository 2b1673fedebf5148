#pragma once
// The kit's enumerations: the first half of every registry key, the screen class and a
// settings row's place inside a panel drawn in pieces.
#include <cstdint>
#include <string>

namespace mavo::ui {

enum class MavoModuleType : int32_t { Component = 0, Setting = 1, Rating = 2, Dialog = 3, PopUpInfo = 4, Fx = 5 };

// The enumeration name, as the registries' log lines print it.
std::string ModuleName(MavoModuleType module);

enum class DeviceType : int32_t { None = 0, Phone = 1, Pad = 2 };

enum class MavoSettingsUIAnchor : int32_t { Simple = 0, Top = 1, Middle = 2, Bottom = 3 };

class UIEnum {};

}  // namespace mavo::ui
