#pragma once
// A component as game code writes one: two fields and a reference, described once.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace engine {

class ComponentSchema;

class ScoreBadge : public Behaviour<ScoreBadge> {
 public:
  static void Describe(ComponentSchema& schema);

  int score = 0;
  std::string caption;
  Ref<Text> label;
};

}  // namespace engine
