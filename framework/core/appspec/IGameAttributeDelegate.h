#pragma once
// The application's answers about the player's progress.
#include <string>

namespace mavo::sdk::framework {

class IGameAttributeDelegate {
 public:
  virtual ~IGameAttributeDelegate() = default;
  virtual std::string LevelName() const = 0;
  virtual int Level() const = 0;
  virtual int BestLevel() const = 0;
};

}  // namespace mavo::sdk::framework
