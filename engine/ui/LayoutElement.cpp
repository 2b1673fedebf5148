/*
 * Connects the override fields to the names a layout uses for them and registers the component as
 * "LayoutElement". The values are plain data: LayoutUtility reads them through the ILayoutElement
 * getters whenever a group queries sizes.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

void LayoutElement::Describe(ComponentSchema& schema) {
  schema.Field("ignoreLayout", &LayoutElement::ignoreLayout)
      .Field("minWidth", &LayoutElement::minWidth)
      .Field("minHeight", &LayoutElement::minHeight)
      .Field("preferredWidth", &LayoutElement::preferredWidth)
      .Field("preferredHeight", &LayoutElement::preferredHeight)
      .Field("flexibleWidth", &LayoutElement::flexibleWidth)
      .Field("flexibleHeight", &LayoutElement::flexibleHeight)
      .Field("layoutPriority", &LayoutElement::layoutPriority);
}
SPOTDIFF_COMPONENT(LayoutElement, "LayoutElement");

}  // namespace engine
