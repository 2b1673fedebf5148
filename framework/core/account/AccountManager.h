#pragma once
// The framework's account service. So far it gives the installation its account without a
// backend: the cloud user that the app's sign-in left (or the device's own id when nobody is
// signed in) becomes the anonymous backend user in the account store. Main thread.
#include "engine/core/Task.h"

namespace mavo::sdk::framework {

class AccountManager {
 public:
  static AccountManager& Instance();

  // The prepare step: the application's sign-in methods.
  engine::Task<void> Prepare();
  // The start step: the account of this installation.
  engine::Task<void> Initialize();
  bool IsPrepared() const { return _prepared; }

  static void Reset();

 private:
  AccountManager() = default;
  bool _prepared = false;
  int _signInMethods = 0;
};

}  // namespace mavo::sdk::framework
