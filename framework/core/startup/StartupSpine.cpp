/*
 * Runs named start steps in table order: the prepare table awaits each step and stops at the first
 * failure, while the start table launches each step and passes its failure to Failed.
 */
#include "framework/core/startup/StartupSpine.h"

#include "engine/core/Async.h"
#include "framework/core/analytics/contract/AnalyticsUtils.h"
#include "framework/core/log/Log.h"
#include "framework/core/startup/StartSteps.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework {
namespace {

void Failed(const StartStep& step, std::exception_ptr error) {
  const std::string prefix = step.failurePrefix.empty() ? step.name + " failed: " : step.failurePrefix;
  Log::W(prefix + MavoFoundation::MessageOf(error));
  if (step.report) AnalyticsUtils::LogException(error);
}

}  // namespace

// Taken by value so that the coroutine's frame owns the table across each suspension.
engine::Task<void> StartupSpine::RunPrepare(std::vector<PrepareStep> steps) {
  for (const PrepareStep& step : steps) {
    if (!step.before.empty()) Log::D(step.before);
    try {
      co_await StartSteps::Start(step.name);
    } catch (const engine::OperationCanceledException&) {
      // Cancellation ends the table too, but goes up without an error line.
      throw;
    } catch (...) {
      Log::E("RevaRuv: " + step.name + " failed", {}, std::current_exception());
      throw;
    }
    if (!step.after.empty()) Log::D(step.after);
  }
}

void StartupSpine::RunStart(const std::vector<StartStep>& steps) {
  for (const StartStep& step : steps) {
    if (step.level >= 4) {
      Log::E(step.line);
    } else {
      Log::D(step.line);
    }
    try {
      // The handler copies the step, since a failure may arrive after the caller's table is gone.
      engine::Forget(StartSteps::Start(step.name), [step](std::exception_ptr error) { Failed(step, error); });
    } catch (...) {
      // Reached when Start throws before there is a task, as for an unregistered name.
      Failed(step, std::current_exception());
    }
  }
}

}  // namespace mavo::sdk::framework
