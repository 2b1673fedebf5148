#pragma once
// Whether the device reports a way to the internet.
namespace game {

class NetworkUtil {
 public:
  // True when the device reports mobile data or a local network; false when it reports none,
  // even if a later request might still get through.
  static bool IsNetAvaliable();
};

}  // namespace game
