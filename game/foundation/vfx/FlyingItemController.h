#pragma once
// Sends a burst of items cloned from a template from a start point through the waypoints under
// `_pathNode` to an end point, one after another with a little scatter. Items come from a pool
// made up front and go back to it when their flight (and their alive time) is over.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/foundation/vfx/IFlyingItem.h"

namespace engine {
class ComponentSchema;
class GameObject;
class RectTransform;
}  // namespace engine

namespace mavo::vfx {

class FlyingItemBase;

class FlyingItemController : public engine::Behaviour<FlyingItemController> {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(engine::ComponentSchema& schema);
  static inline const std::string Tag = "[VFX]";

  engine::Ref<engine::GameObject> _startObject;
  engine::Ref<engine::GameObject> _endObject;
  bool _autoStart = false;
  engine::Ref<engine::RectTransform> _pathNode;
  engine::Ref<FlyingItemBase> _itemPrefab;
  int _itemNum = 5;
  int _maxItemNum = 20;
  float flyingTime = 1.4f;
  float separateRange = 0.4f;
  float startScalePeak = 1.1f;
  float endScale = 0.5f;
  EaseKind _itemEase;
  engine::Ref<engine::RectTransform> _pathPoint;
  float _pathPointRandomRange = 0;
  // Idle items, taken from the front and returned to the back.
  std::vector<IFlyingItem*> _itemPool;

  engine::GameObject* startObject() const { return _startObject.Get(); }
  engine::GameObject* endObject() const { return _endObject.Get(); }
  engine::RectTransform* pathNode() const { return _pathNode.Get(); }

  void Awake() override;
  void Start() override;
  void OnCloned(const engine::CloneMap& map) override;

  FlyingItemController* StartFlying(int itemNum, engine::Vector3 endPoint, EaseKind ease,
                                    std::function<void()> onEachFinished = {}, std::function<void()> onComplete = {});
  void Delay(float time, std::function<void()> callback);
  std::vector<engine::Vector3> BuildPath(engine::Vector3 endPoint);
  IFlyingItem* GetItem();
  IFlyingItem* CloneItem();
  void OnRecycle(IFlyingItem* item);
  void CreatePool();

 private:
  engine::Routine Burst(int count, engine::Vector3 endPoint, EaseKind ease, std::function<void()> onEachFinished,
                        std::function<void()> onComplete);
  engine::Routine DelayRoutine(float time, std::function<void()> callback);
  engine::Vector3 WorldPosition(engine::GameObject* object) const;
};

}  // namespace mavo::vfx
