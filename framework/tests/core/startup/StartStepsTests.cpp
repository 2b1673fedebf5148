// [StartSteps] The start's steps by name: a step runs what its service registered, a name is
// taken once (a list naming a taken step registers none of its steps), and a step nobody
// registered fails by name rather than being skipped.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "framework/core/startup/StartSteps.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

int gProbeRuns = 0;

// As a service registers: from a namespace-scope constant of its own file.
[[maybe_unused]] const bool kProbeRegistered = StartSteps::Register({
    {"StartStepsTests.Probe",
     [] {
       ++gProbeRuns;
       return engine::CompletedTask();
     }},
});

FRAMEWORK_TEST(StartSteps, AStepRunsWhatItsServiceRegisteredAndANameIsTakenOnce) {
  ASSERT_TRUE(kProbeRegistered);
  const int before = gProbeRuns;
  EXPECT_TRUE(StartSteps::Start("StartStepsTests.Probe").IsSucceeded());
  EXPECT_EQ(gProbeRuns, before + 1);

  engine::LogCapture log;
  EXPECT_FALSE(StartSteps::Register({
      {"StartStepsTests.Unclaimed", [] { return engine::CompletedTask(); }},
      {"StartStepsTests.Probe", [] { return engine::CompletedTask(); }},
  }));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the step 'StartStepsTests.Probe' is registered already"));
  EXPECT_THROW(static_cast<void>(StartSteps::Start("StartStepsTests.Unclaimed")), std::logic_error)
      << "a refused list registers none of its steps";
  EXPECT_TRUE(StartSteps::Start("StartStepsTests.Probe").IsSucceeded());
  EXPECT_EQ(gProbeRuns, before + 2) << "the first registration keeps its name";
}

}  // namespace
}  // namespace mavo::sdk::framework
