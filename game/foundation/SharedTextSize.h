#pragma once
// One type size for a row of labels (a bar's entry names): each label that shrinks to fit is
// measured at its own largest size, and all of them take the smallest of those, so "Awards" and
// "Achievements" read alike. Measured again whenever a label's text or box changes (a language
// change, a new caption); a row at rest measures nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class SharedTextSize : public engine::Behaviour<SharedTextSize> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  void LateUpdate() override;
  // Measures the labels now (the next frame would).
  void Apply();
  // The size the labels share; 0 before the first measure.
  int SharedSize() const { return _shared; }

 private:
  struct Label {
    engine::Ref<engine::Text> text;
    int largest = 0;     // the layout's largest size
    std::string measured;  // the text its fit was measured for
    engine::Vector2 box;
    int fit = 0;           // its own fit at the largest size
  };
  bool Refresh();

  std::vector<Label> _labels;
  int _shared = 0;
  // Every text below, as found at hierarchy version _foundVersion; those that fit, this frame.
  uint64_t _foundVersion = 0;
  std::vector<engine::Text*> _found;
  std::vector<engine::Text*> _fitting;
};

}  // namespace game
