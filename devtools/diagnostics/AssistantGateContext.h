#pragma once
// What decides the diagnostics panel's visibility at one moment: the debug-mode setting and the
// app's lifecycle snapshot. Compared by value.
#include <cstddef>
#include <functional>

#include "framework/core/lifecycle/LifecycleManager.h"

namespace devtools {

using mavo::sdk::framework::utils::lifecycle::LifecycleSnapshot;

struct AssistantGateContext {
  bool IsDebugMode = false;
  LifecycleSnapshot Lifecycle = LifecycleSnapshot::Invalid();

  bool CanShowAssistant() const { return IsDebugMode; }
  bool operator==(const AssistantGateContext&) const = default;
};

}  // namespace devtools
