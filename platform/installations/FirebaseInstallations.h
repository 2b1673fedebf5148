#pragma once
// Service header.
// The installation's auth token. The request runs on a worker and its task completes on the
// main thread; Reset cancels one still pending. On the desktop the token is made locally, once
// per process unless refreshed.
//
// Test control: SetNextOutcome makes the following requests fail or be canceled.
#include <mutex>
#include <string>

#include "engine/core/Task.h"
#include "engine/core/TaskScope.h"

namespace platform::firebase {

class FirebaseInstallations {
 public:
  enum class Outcome { Token, Fail, Cancel };

  static FirebaseInstallations& Instance();

  engine::Task<std::string> GetTokenAsync(bool forceRefresh);

  void SetNextOutcome(Outcome outcome);
  // The token the next successful request gives (empty: a fresh random one).
  void SetToken(std::string token);
  // Back to the state at process start: the next request succeeds with a freshly made token (tests).
  void Reset();

 private:
  std::mutex _mutex;
  Outcome _outcome = Outcome::Token;
  std::string _token;    // set by a test
  std::string _current;  // the locally made one
  engine::TaskScope _tasks;
};

}  // namespace platform::firebase
