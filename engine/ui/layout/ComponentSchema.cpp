/*
 * Formats colours for the dump and packs a schema's entries into the description the scene keeps;
 * layout properties stay behind.
 */
#include "engine/ui/layout/ComponentSchema.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

std::string schema_detail::ColorText(const Color& color) {
  // Clamped, so each channel takes two digits and text fits exactly: 0.5 gives 127.5, rounds to
  // 128, prints 80.
  auto byte = [](float channel) { return static_cast<unsigned>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); };
  char text[10];
  std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b), byte(color.a));
  return text;
}

std::shared_ptr<const ComponentDescription> ComponentSchema::Description() const {
  auto description = std::make_shared<ComponentDescription>();
  description->typeName = _typeName;
  for (const auto& entry : Entries()) description->fields.push_back({entry.name, entry.remap, entry.write});
  return description;
}

}  // namespace engine
