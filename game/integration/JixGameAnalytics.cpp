#include "game/integration/JixGameAnalytics.h"

namespace game {

JixGameAnalytics& JixGameAnalytics::Instance() {
  static JixGameAnalytics instance;
  return instance;
}

}  // namespace game
