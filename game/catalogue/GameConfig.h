#pragma once
// The game's remote-configuration records by type: the record of the remote text under the
// record's key, else its defaults; never none.
#include <string>

#include "framework/core/LegacySDKProxy.h"

namespace game {

class GameConfig {
 public:
  template <class T>
  static T GetConfig() {
    return T::Parse(mavo::sdk::framework::LegacySDKProxy::GetRemoteString(T::remoteKey, ""));
  }
};

}  // namespace game
