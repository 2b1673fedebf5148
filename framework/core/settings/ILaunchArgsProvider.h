#pragma once
// Where the launch values come from on each platform.
#include "framework/core/settings/LaunchArgsBundle.h"

namespace mavo::sdk::framework {

class ILaunchArgsProvider {
 public:
  virtual ~ILaunchArgsProvider() = default;
  virtual LaunchArgsBundle Load() = 0;
};

// Platforms without launch extras, and release runs.
class EmptyLaunchArgsProvider : public ILaunchArgsProvider {
 public:
  LaunchArgsBundle Load() override { return LaunchArgsBundle::Empty(); }
};

class IOSLaunchArgsProvider : public ILaunchArgsProvider {
 public:
  LaunchArgsBundle Load() override { return LaunchArgsBundle::Empty(); }
};

}  // namespace mavo::sdk::framework
