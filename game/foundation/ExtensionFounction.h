#pragma once
// Day and week comparisons of the daily tasks; textures as sprites; switching objects and fading
// groups only on change.
#include <memory>

#include "game/foundation/DateTime.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Sprite;
class Texture;
}  // namespace engine

namespace game {

class ExtensionFounction {
 public:
  // Same year and same day of the year.
  static bool SameDay(const DateTime& dateTime, const DateTime& dateTime2);
  // Same Sunday-to-Saturday week; the times of day do not matter.
  static bool SameWeek(const DateTime& dateTime, const DateTime& dateTime2);
  // A sprite over the whole texture, pivot (0, 0); none without a texture.
  static std::shared_ptr<engine::Sprite> Convert2Sprite(const std::shared_ptr<engine::Texture>& texture);

  // As SceneObjectExtension::UpdateActive.
  static void SetActiveExtension(engine::GameObject* object, bool isActive);
  // Sets the alpha only when it differs from the current one by more than 0.01.
  static void SetCanvasGroupAlpha(engine::CanvasGroup* group, float alpha);
};

}  // namespace game
