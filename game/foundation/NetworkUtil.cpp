/*
 * Asks the device layer afresh on each call and sends no request itself.
 */
#include "game/foundation/NetworkUtil.h"

#include "engine/device/DeviceInfo.h"

namespace game {

bool NetworkUtil::IsNetAvaliable() {
  return engine::DeviceInfo::Instance().InternetReachability() != engine::NetworkReachability::NotReachable;
}

}  // namespace game
