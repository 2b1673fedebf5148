#pragma once
// The store's in-app review flow for the game's rating request: one flow at a time (a request
// while one runs is ignored, with no time-out), its outcome only logged. Main thread.
#include <memory>

namespace mavo::sdk::framework {

class MavoRating {
 public:
  static MavoRating& Instance();
  static void ShowRating();
  static void OnGoogleRatingResult(bool success);
  bool IsOnRating() const { return _isOnRating; }
  static void Reset();

 private:
  bool _isOnRating = false;
};

}  // namespace mavo::sdk::framework
