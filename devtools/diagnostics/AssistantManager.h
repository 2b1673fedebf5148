#pragma once
// The framework's diagnostics panel. Its data providers and gate come with the developer tools;
// until then its start only marks it ready.
namespace devtools {

class AssistantManager {
 public:
  static AssistantManager& Instance();
  void Initialize();
  bool IsInitialized() const { return _initialized; }

 private:
  bool _initialized = false;
};

// Hands the two developer-tool starts to the framework's start-up and the analytics recorder's
// lines to the desktop service (the app does this at start).
void RegisterFrameworkStarts();

}  // namespace devtools
