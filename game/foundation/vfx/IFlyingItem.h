/*
 * Lets the controller launch and pool items through one interface. An item is cloned or taken from
 * the pool, sent off with FlyTo, handed back through the callback and then disposed, ready for its
 * next flight.
 */
#pragma once
// The contract of one flying item of a burst (coins, stars).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace mavo::vfx {

class IFlyingItem;
using FlyingItemCallback = std::function<void(IFlyingItem*)>;
// No value: the tween engine's default ease.
using EaseKind = std::optional<engine::Ease>;

class IFlyingItem {
 public:
  virtual ~IFlyingItem() = default;
  virtual void FlyTo(std::vector<engine::Vector3> path, engine::Vector3 offset, EaseKind ease, float flyingTime,
                     FlyingItemCallback callback, float startBounceScale, float endScale) = 0;
  // Puts the item to rest for reuse; the base implementation hides it and does not destroy it.
  virtual void Dispose() = 0;
  virtual bool Active() const = 0;
  virtual void SetActive(bool active) = 0;
  virtual IFlyingItem* Clone() = 0;
  virtual engine::Vector3 LocalPosition() const = 0;
  virtual void SetLocalPosition(engine::Vector3 position) = 0;
  virtual std::string Name() const = 0;
  virtual void SetName(std::string name) = 0;
  virtual float AliveTime() const = 0;
  virtual void SetAliveTime(float seconds) = 0;
};

}  // namespace mavo::vfx
