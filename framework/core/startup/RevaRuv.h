#pragma once
// The start of the framework core, driven by the facade: `PrepareEnv` (the cloud platform's
// dependency check) and then `Initialize`: log set-up, the database with the app properties, the
// migration and the stored settings, the prepare table (each service awaited in turn), the
// lifecycle, the start table (every service started without waiting for another), the privacy
// check; then `ObservableInitialized` turns true. It names the services' steps, not the services:
// each registers its steps beside itself (StartSteps) and reads the core through `RevaRuvCore`,
// so no service includes this header.
#include "engine/core/Task.h"
#include "framework/core/startup/AppEnv.h"
#include "framework/core/startup/RevaRuvCore.h"

namespace mavo::sdk::framework {

class RevaRuv final : public RevaRuvCore {
 public:
  // Never fails.
  static engine::Task<void> PrepareEnv();
  static engine::Task<void> Initialize(AppEnv env);

  RevaRuv() = delete;
};

}  // namespace mavo::sdk::framework
