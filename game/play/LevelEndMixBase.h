#pragma once
// The end screens' picture overlay: the won picture with every difference marked by a found
// circle frame, fitted into a viewport (or shown at half size). Items and frames come from the
// level pool and go back with Reset.
#include <map>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ComponentSchema;
class GameObject;
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class PictureDiff;

class LevelEndMixBase : public engine::Behaviour<LevelEndMixBase> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::Image> _thumb;
  engine::Ref<engine::RectTransform> _rectViewport;  // may be absent
  engine::Ref<engine::RectTransform> FrameBaseMix;
  std::string PoolName = "level";
  engine::Vector3 showScale{0.5f, 0.5f, 1};

  // Builds the overlay for the level in the level manager.
  void Init();
  void SetMixPosition();
  void Reset();

  const std::map<int, engine::Ref<PictureDiff>>& MixDiffDict() const { return _mixDiffDict; }
  const std::map<int, engine::Ref<engine::Image>>& MixFrameDict() const { return _mixFrameDict; }

 private:
  // A board point (from the picture's top left) relative to the overlay's centre.
  engine::Vector2 OnOverlay(engine::Vector2 picturePoint) const;

  std::map<int, engine::Ref<PictureDiff>> _mixDiffDict;    // difference id → item
  std::map<int, engine::Ref<engine::Image>> _mixFrameDict;  // difference index → frame
  engine::Ref<engine::RectTransform> _rect;
};

}  // namespace game
