#pragma once
// The extras of the intent that started the activity, each value as its Java text.
#include "framework/core/settings/ILaunchArgsProvider.h"

namespace mavo::sdk::framework {

class AndroidLaunchArgsProvider : public ILaunchArgsProvider {
 public:
  // Never throws: a failure part way returns the entries read so far.
  LaunchArgsBundle Load() override;
};

}  // namespace mavo::sdk::framework
