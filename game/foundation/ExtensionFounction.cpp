/*
 * Stateless helpers that compare calendar dates, wrap textures as sprites and avoid needless
 * writes to objects and canvas groups.
 */
#include "game/foundation/ExtensionFounction.h"

#include <cmath>

#include "engine/media/Texture.h"
#include "engine/ui/Canvas.h"
#include "game/foundation/SceneObjectExtension.h"

namespace game {

bool ExtensionFounction::SameDay(const DateTime& dateTime, const DateTime& dateTime2) {
  return dateTime.Year() == dateTime2.Year() && dateTime.DayOfYear() == dateTime2.DayOfYear();
}

bool ExtensionFounction::SameWeek(const DateTime& dateTime, const DateTime& dateTime2) {
  // Steps back to the week's Sunday, where DayOfWeek is 0: Wednesday the 10th minus 3 days gives
  // the 7th. Comparing Sundays also works across a year's end.
  DateTime sunday = dateTime.Date().AddDays(-dateTime.DayOfWeek());
  DateTime sunday2 = dateTime2.Date().AddDays(-dateTime2.DayOfWeek());
  return sunday == sunday2;
}

std::shared_ptr<engine::Sprite> ExtensionFounction::Convert2Sprite(const std::shared_ptr<engine::Texture>& texture) {
  if (!texture) return nullptr;
  return std::make_shared<engine::Sprite>(
      texture, engine::Rect{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())},
      engine::Vector2{0, 0});
}

void ExtensionFounction::SetActiveExtension(engine::GameObject* object, bool isActive) {
  SceneObjectExtension::UpdateActive(object, isActive);
}

void ExtensionFounction::SetCanvasGroupAlpha(engine::CanvasGroup* group, float alpha) {
  if (!group || group->IsDestroyed()) return;
  // From 0.50, a request for 0.505 is ignored and one for 0.52 is written.
  if (std::fabs(group->alpha - alpha) > 0.01f) group->alpha = alpha;
}

}  // namespace game
