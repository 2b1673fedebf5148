#pragma once
// The one place where the run's settings reach the process-wide services.
#include <string>

#include "app/AppSettings.h"

namespace app {

// Hands every setting to its service, in the order the command line promises: the log file
// first, so later failures are logged there too. On a refusal (log file that cannot be opened,
// bad device fact, missing CA file) returns false with `error` naming the option; settings
// applied before it stay applied, and the caller exits.
bool StartServices(const AppSettings& settings, std::string& error);

}  // namespace app
