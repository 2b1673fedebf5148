#pragma once
// The pooled coin and fragment flights: pieces pop up at the reward, drop a little, then fly one
// after another to the target, each arrival a burst, a light haptic and the coin sound. Callers
// get the first and last arrival times to time the coin label's count-up and their own closing.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Sequence.h"

namespace engine {
class ComponentSchema;
class GameObject;
class Image;
}  // namespace engine

namespace game {

struct RewardArrivals {
  float first = 0;  // seconds after the show
  float last = 0;
};

class RewardFlyItem : public engine::Component {
 public:
  float fadeTime = 0.2f;   // appear time
  float flyTime = 0.6f;    // flight to the target
  float spanTime = 0.1f;   // start interval between two pieces

  void Awake() override;
  // Every piece at scale 0 at its recorded place, shown.
  void Reset();
  RewardArrivals Show(int num, engine::Vector3 start, engine::Vector3 end);
  // Arrival times of `num` pieces with these timings.
  RewardArrivals ArrivalsOf(int num) const;

 protected:
  virtual std::vector<engine::Ref<engine::Image>>& Pieces() = 0;
  // Takes the item of the common pool, scales it, shows it and gives it back after the last
  // arrival. `parent` (the pool root when null) is where it flies: a canvas object of the caller.
  static RewardArrivals Spawn(const std::string& itemName, int num, engine::Vector3 start, engine::Vector3 end,
                              float scale, engine::GameObject* parent);
  static void DescribeTimes(engine::ComponentSchema& schema);

 private:
  std::vector<engine::Vector2> _initPos;
  std::vector<engine::Sequence> _flights;
};

}  // namespace game
