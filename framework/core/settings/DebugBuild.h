#pragma once
// Whether this run is a debug build of the app (the app's --debug; a release answers false). The
// facade sets it from its settings and answers the game with it; the framework's own services
// ask here, below the facade. Back to false at a process reset.
namespace mavo::sdk::framework {

class DebugBuild {
 public:
  static bool IsOn();
  static void Set(bool on);
};

}  // namespace mavo::sdk::framework
