#pragma once
// The petal bar under the pictures: one petal per difference of the picture, filled as each
// find's marker lands on it, pulsing left to right when the picture is solved.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Sequence.h"

namespace engine {
class ComponentSchema;
class HorizontalLayoutGroup;
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class LevelDiffPetalItem : public engine::Behaviour<LevelDiffPetalItem> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  void Init(bool isFinish);
  void SetFinishState();
  void Reset();
  // Starts the fill (background 1.2 then 1, fill to 1 in `duration`) and returns at once.
  void PlayFinishAnim(float duration);
  // Scale to 1.2 and a light tint, a pause, then back; starts after `delay`, not awaited.
  void PlayLevelSuccessAnim(float duration, float delay, float intermittent);
  bool IsFind() const { return _isFinish; }
  // The tint of the filled background towards white, 0 at rest.
  float ColorFactor() const { return _colorFactor; }
  void SetColorFactor(float factor);

  engine::Ref<engine::RectTransform> transFinishBg;
  engine::Ref<engine::Image> imgFinish;

 private:
  void KillFillTweens();

  bool _isFinish = false;
  float _colorFactor = 0;
  bool _baseColorRead = false;
  engine::Color _baseColor{};
  engine::Sequence _fill;
  engine::Sequence _pulse;
};

class LevelDiffPetalWidget : public engine::Behaviour<LevelDiffPetalWidget> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  // The row spacing for a picture of `diffTotalNum` differences: the more petals, the tighter.
  static float SpacingFor(int diffTotalNum);

  void Init(int diffTotalNum, int currentFindNum);
  void Dispose();
  // The petal at `diff` (from 0), or none.
  LevelDiffPetalItem* GetDiffPetal(int diff) const;
  void DoPetalPlaySuccessAnim(int index, float duration, float delay, float intermittent);
  LevelDiffPetalItem* GetNoFindPetal() const;
  void SetFindDiffNum(int diffNum);
  int PetalCount() const { return static_cast<int>(_diffPetalItems.size()); }
  void OnDestroy() override { Dispose(); }

  engine::Ref<engine::RectTransform> rectWidget;
  std::vector<engine::Ref<LevelDiffPetalItem>> _diffPetalItems;

 private:
  engine::HorizontalLayoutGroup* HorizontalLayout();
  engine::Ref<engine::HorizontalLayoutGroup> _horizontalLayout;
};

}  // namespace game
