/*
 * Lists a component's three members for its schema by name and passes the type to a registration
 * macro.
 */
#include "engine/tests/ui/layout/ScoreBadge.h"

#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

void ScoreBadge::Describe(ComponentSchema& schema) {
  schema.Field("score", &ScoreBadge::score).Field("caption", &ScoreBadge::caption).Field("label", &ScoreBadge::label);
}
SPOTDIFF_COMPONENT(ScoreBadge, "ScoreBadge");

}  // namespace engine
