#pragma once
// The framework's start steps by name. The start (startup/RevaRuv.cpp) lists its steps in their
// order by name only and frames them with its log lines; each service registers what its steps
// do beside itself, from a namespace-scope constant:
//
//   [[maybe_unused]] const bool kStartSteps = StartSteps::Register({
//       {"AdsManager.Prepare", [] { return AdsManager::Prepare(); }},
//       {"InitializeAds", [] { return AdsManager::Instance()->Initialize(); }},
//   });
//
// Static registrations across files run in no fixed order: only the start's table orders the
// steps. A new service started by the start is its own files plus one line in that table.
// Thread-safe.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Task.h"

namespace mavo::sdk::framework {

class StartSteps {
 public:
  using Run = std::function<engine::Task<void>()>;
  struct Step {
    std::string name;
    Run run;
  };

  // True once registered. A list naming a step registered already is refused whole (logged,
  // false): one service cannot take another's step.
  static bool Register(std::vector<Step> steps);
  // The step's task. A name nobody registered fails with std::logic_error (a service left out
  // of the build, or a step named apart from its registration).
  static engine::Task<void> Start(std::string_view name);
};

}  // namespace mavo::sdk::framework
