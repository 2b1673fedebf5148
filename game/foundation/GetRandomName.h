#pragma once
// Random names of ASCII letters and digits, from a source independent of RandomUtil.
#include <string>

namespace game {

class GetRandomName {
 public:
  // `length` characters, each a digit, a lower-case or an upper-case letter; empty for 0 or less.
  static std::string Create(int length);
};

}  // namespace game
