#pragma once
// Runtime permission requests of the phone. A desktop has no permission prompts: a
// request is recorded and granted nothing; HasUserAuthorizedPermission answers false.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Permission {
 public:
  static void RequestUserPermission(std::string_view permission);
  static bool HasUserAuthorizedPermission(std::string_view permission);
  static std::vector<std::string> Requested();
  static void Reset();
};

}  // namespace engine
