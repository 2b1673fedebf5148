#pragma once
// The framework's start as two ordered tables of named steps (each registered by its service,
// StartSteps). The prepare table is awaited step by step, each framed by its two log lines; a
// failing step is logged and ends the table with its failure (nothing after it runs). The start
// table starts every step without waiting, each after its log line; a step's failure, thrown or
// from its task, is logged with the step's own text and, where the step says so, reported, and
// the other steps are not affected.
#include <string>
#include <vector>

#include "engine/core/Task.h"

namespace mavo::sdk::framework {

struct PrepareStep {
  std::string name;    // the registered step
  std::string before;  // debug line before the step
  std::string after;   // debug line once it completed
};

struct StartStep {
  std::string name;           // the registered step
  std::string line;           // logged before the start
  int level = 1;              // the line's log level (1 debug, 4 error)
  std::string failurePrefix;  // warning text before the failure's message; empty: the step's name
  bool report = false;        // also report the failure to crash reporting
};

class StartupSpine {
 public:
  static engine::Task<void> RunPrepare(std::vector<PrepareStep> steps);
  static void RunStart(const std::vector<StartStep>& steps);
};

}  // namespace mavo::sdk::framework
