#pragma once
// The chest multiplier row: a pointer sweeps back and forth over zones x2…x5…x2 (the centre
// zone first) and reports the multiplier under it until it is stopped.
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class ComponentSchema;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

struct MulSliderData {
  float offset = 0;  // the zone reaches from the centre out to this anchored x
  int mul = 0;
};

class MulSliderWidget : public engine::Behaviour<MulSliderWidget> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  // The pointer stays this far inside each end of the row.
  static constexpr float kMargin = 30;

  std::vector<engine::Ref<engine::Text>> allMulTexts;  // centre label at index 3
  std::vector<MulSliderData> mulSliderDatas;           // centre outwards
  std::vector<float> zoneOffsets;                      // the zones' offsets as the layout gives them
  engine::Ref<engine::RectTransform> rectPoint;
  float duration = 1.0f;  // one sweep end to end
  engine::Ref<engine::RectTransform> _rect;

  // Throws std::invalid_argument when the count differs from the zones.
  void SetMulSliderData(const std::vector<int>& muls);
  void InitWidget(std::function<void(int)> onUpdate);
  void UpdateSliderMul();
  void StopPoint();
  int Mul() const { return _mul; }
  float PointStartX() const { return _pointStartX; }
  float PointEndX() const { return _pointEndX; }

 private:
  std::function<void(int)> _onUpdateAction;
  float _pointStartX = 0;
  float _pointEndX = 0;
  int _mul = 0;
  engine::Tween _sweep;
};

}  // namespace game
