/*
 * Launches bursts of pooled items from a start point to an end point. Awake fills the pool from
 * the template, and StartFlying runs Burst, which takes an item, builds it a path of its own and
 * gives it a callback. On arrival that callback returns the item to _itemPool, at once or after
 * its alive time. Each burst is its own coroutine, so bursts can overlap while sharing the pool.
 */
#include "game/foundation/vfx/FlyingItemController.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/vfx/FlyingItemBase.h"

namespace mavo::vfx {

using engine::Vector3;

void FlyingItemController::Awake() { CreatePool(); }

void FlyingItemController::Start() {
  if (!_autoStart) return;
  if (!_endObject) {
    // An argument error: the burst cannot start without its target.
    engine::Log::Error(std::invalid_argument(Tag + " --- 自动启动, 无法找到终点目标!").what());
    return;
  }
  StartFlying(_itemNum, WorldPosition(_endObject.Get()), _itemEase);
}

// The pool holds items the template made; a copy makes its own.
void FlyingItemController::OnCloned(const engine::CloneMap& map) { _itemPool.clear(); }

void FlyingItemController::CreatePool() {
  _itemPool.clear();
  // A negative limit would turn into a huge size when converted for reserve.
  _itemPool.reserve(std::max(_maxItemNum, 0));
  if (!_itemPrefab) {
    engine::Log::Error(Tag + " FlyingItemController needs an item template: " + GetGameObject()->Path());
    return;
  }
  for (int i = 0; i < _maxItemNum; ++i) {
    IFlyingItem* item = CloneItem();
    if (!item) break;
    item->SetName("item_" + std::to_string(i));
    OnRecycle(item);
  }
  _itemPrefab->SetActive(false);
}

IFlyingItem* FlyingItemController::CloneItem() {
  if (!_itemPrefab) return nullptr;
  IFlyingItem* item = _itemPrefab->Clone();
  if (!item) return nullptr;
  // CreatePool leaves the template inactive, so a copy made later has to be switched on here.
  item->SetActive(true);
  item->SetLocalPosition({0, 0, 0});
  return item;
}

// Call it once per flight: the pool does not look for duplicates, and an item listed twice could
// be given to two flights.
void FlyingItemController::OnRecycle(IFlyingItem* item) {
  if (!item) return;
  item->Dispose();
  _itemPool.push_back(item);
}

// An empty pool is topped up with a new copy, which later returns to the pool like the others, so
// overlapping bursts can take it past _maxItemNum.
IFlyingItem* FlyingItemController::GetItem() {
  if (_itemPool.empty()) return CloneItem();
  IFlyingItem* item = _itemPool.front();
  item->SetLocalPosition({0, 0, 0});
  _itemPool.erase(_itemPool.begin());
  return item;
}

FlyingItemController* FlyingItemController::StartFlying(int itemNum, Vector3 endPoint, EaseKind ease,
                                                        std::function<void()> onEachFinished,
                                                        std::function<void()> onComplete) {
  // The limit holds for each burst: a request for 50 with _maxItemNum at 20 launches 20. Zero or
  // less launches nothing but still reaches onComplete.
  const int count = std::min(itemNum, _maxItemNum);
  StartCoroutine(Burst(count, endPoint, ease, std::move(onEachFinished), std::move(onComplete)));
  return this;
}

engine::Routine FlyingItemController::Burst(int count, Vector3 endPoint, EaseKind ease,
                                            std::function<void()> onEachFinished, std::function<void()> onComplete) {
  // Only z is kept from this position; x and y are drawn anew for each item.
  Vector3 offset = WorldPosition(GetGameObject());
  for (int i = 0; i < count; ++i) {
    IFlyingItem* item = GetItem();
    if (!item) break;
    offset.x = engine::Random::Range(-separateRange, separateRange);
    offset.y = engine::Random::Range(-separateRange, separateRange);
    std::vector<Vector3> path = BuildPath(endPoint);
    // An item can land after the controller is gone, so the callback holds a Ref and asks it again
    // after the delay.
    engine::Ref<FlyingItemController> self(this);
    item->FlyTo(std::move(path), offset, ease, flyingTime,
                [self, onEachFinished](IFlyingItem* done) {
                  FlyingItemController* controller = self.Get();
                  if (controller) {
                    if (done->AliveTime() > 0) {
                      controller->Delay(done->AliveTime(), [self, done] {
                        if (FlyingItemController* c = self.Get()) c->OnRecycle(done);
                      });
                    } else {
                      controller->OnRecycle(done);
                    }
                  }
                  if (onEachFinished) onEachFinished();
                },
                startScalePeak, endScale);
    co_yield engine::WaitForSeconds(engine::Random::Range(0.1f, 0.2f));
  }
  // Runs after the last launch and its pause, not after the last landing. Five items take 0.5 to 1
  // second to launch, less than a single default flight of 1.4 seconds.
  if (onComplete) onComplete();
}

void FlyingItemController::Delay(float time, std::function<void()> callback) {
  StartCoroutine(DelayRoutine(time, std::move(callback)));
}

// A time of zero or less still waits one frame, so the callback does not run inside the Delay
// call.
engine::Routine FlyingItemController::DelayRoutine(float time, std::function<void()> callback) {
  if (time > 0) {
    co_yield engine::WaitForSeconds(time);
  } else {
    co_yield engine::WaitForFrames(1);
  }
  if (callback) callback();
}

// Start, waypoints in child order, end: two waypoints give four points, which ShiftPath moves by
// 1, 0.65, 0.195 and 0 times the offset.
std::vector<Vector3> FlyingItemController::BuildPath(Vector3 endPoint) {
  std::vector<Vector3> path;
  path.push_back(WorldPosition(_startObject ? _startObject.Get() : GetGameObject()));
  if (engine::RectTransform* node = _pathNode.Get()) {
    for (engine::GameObject* child : node->GetGameObject()->Children()) {
      Vector3 point = WorldPosition(child);
      // Only the child that _pathPoint refers to is scattered, and afresh for each path, so the
      // items of a burst spread out there.
      if (_pathPoint && child == _pathPoint->GetGameObject() && _pathPointRandomRange != 0) {
        point.x += engine::Random::Range(-_pathPointRandomRange, _pathPointRandomRange);
        point.y += engine::Random::Range(-_pathPointRandomRange, _pathPointRandomRange);
      }
      path.push_back(point);
    }
  }
  path.push_back(endPoint);
  return path;
}

Vector3 FlyingItemController::WorldPosition(engine::GameObject* object) const {
  return object ? engine::RectTransform::Of(object)->Position() : Vector3{};
}

void FlyingItemController::Describe(engine::ComponentSchema& schema) {
  using C = FlyingItemController;
  schema.Field("_startObject", &C::_startObject)
      .Field("_endObject", &C::_endObject)
      .Field("_autoStart", &C::_autoStart)
      .Field("_pathNode", &C::_pathNode)
      .Field("_itemPrefab", &C::_itemPrefab)
      .Field("_itemNum", &C::_itemNum)
      .Field("_maxItemNum", &C::_maxItemNum)
      .Field("flyingTime", &C::flyingTime)
      .Field("separateRange", &C::separateRange)
      .Field("startScalePeak", &C::startScalePeak)
      .Field("endScale", &C::endScale)
      .Field("_pathPoint", &C::_pathPoint)
      .Field("_pathPointRandomRange", &C::_pathPointRandomRange);
}
SPOTDIFF_COMPONENT(FlyingItemController, "FlyingItemController");

}  // namespace mavo::vfx
