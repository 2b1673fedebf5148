#pragma once

namespace uikit {
// Registers every component type of the kit with the layout registry.
void RegisterLayoutTypes();
}  // namespace uikit
