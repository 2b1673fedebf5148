#include "game/foundation/ExtensionFounction.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "game/foundation/SceneObjectExtension.h"

namespace game {

bool ExtensionFounction::SameDay(const DateTime& dateTime, const DateTime& dateTime2) {
  return dateTime.Year() == dateTime2.Year() && dateTime.DayOfYear() == dateTime2.DayOfYear();
}

bool ExtensionFounction::SameWeek(const DateTime& dateTime, const DateTime& dateTime2) {
  DateTime sunday = dateTime.Date().AddDays(-dateTime.DayOfWeek());
  DateTime sunday2 = dateTime2.Date().AddDays(-dateTime2.DayOfWeek());
  return sunday == sunday2;
}

void ExtensionFounction::SetActiveExtension(engine::GameObject* object, bool isActive) {
  SceneObjectExtension::UpdateActive(object, isActive);
}

void ExtensionFounction::SetCanvasGroupAlpha(engine::CanvasGroup* group, float alpha) {
  if (!group || group->IsDestroyed()) return;
  if (std::fabs(group->alpha - alpha) > 0.01f) group->alpha = alpha;
}

}  // namespace game
