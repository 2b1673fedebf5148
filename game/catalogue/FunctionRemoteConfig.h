#pragma once
// The game's feature switches, remote key "function_remote_config"; every switch is on by default.
#include <string>

namespace game {

class FunctionRemoteConfig {
 public:
  static constexpr const char* remoteKey = "function_remote_config";

  bool isOpenAtlasSystem = true;
  bool isOpenEvent = true;
  bool isOpenTask = true;

  // The record of the remote text, or the defaults when there is no usable text.
  static FunctionRemoteConfig Parse(const std::string& text);
};

}  // namespace game
