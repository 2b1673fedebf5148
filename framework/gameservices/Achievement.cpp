#include "framework/gameservices/Achievement.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace mavo::sdk::framework::gameservices {

Achievement Achievement::Create(std::string id, AchievementRecordType type, int target, std::string defaultTitle,
                                std::string defaultDescription, int defaultPoints) {
  if (id.empty()) throw std::invalid_argument("Achievement id can not be null or empty (id)");
  Achievement a;
  a._id = std::move(id);
  a._type = type;
  a._target = std::max(1, target);
  a._defaultTitle = std::move(defaultTitle);
  a._defaultDescription = std::move(defaultDescription);
  a._defaultPoints = std::max(0, defaultPoints);
  return a;
}

}  // namespace mavo::sdk::framework::gameservices
