#pragma once
// A sliced image that stays right when it is narrower than its sprite's two caps (a slider fill
// near its minimum): the left cap is drawn whole or cut at the right edge, and the right cap
// shrinks away, instead of both caps being squeezed.
#include "engine/ui/Image.h"

namespace game {

class SliderImage : public engine::Behaviour<SliderImage, engine::Image> {
 public:
  void PopulateMesh(engine::UIMesh& mesh) const override;

 private:
  // Shared by every instance: meshes are built one at a time on the main thread.
  static inline engine::Vector2 s_VertScratch[4];
  static inline engine::Vector2 s_UVScratch[4];
  static inline engine::Vector2 s_VertDelta[3];
};

}  // namespace game
