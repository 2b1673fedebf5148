#pragma once
// Overrides the sizes an object offers to its layout group (negative: no override), or keeps it
// out of the group's layout.
#include "engine/scene/Component.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

class ComponentSchema;

class LayoutElement : public Behaviour<LayoutElement>, public ILayoutElement, public ILayoutIgnorer {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  bool ignoreLayout = false;
  float minWidth = -1;
  float minHeight = -1;
  float preferredWidth = -1;
  float preferredHeight = -1;
  float flexibleWidth = -1;
  float flexibleHeight = -1;
  int layoutPriority = 1;  // above the images' and texts' own sizes

  float MinWidth() const override { return minWidth; }
  float MinHeight() const override { return minHeight; }
  float PreferredWidth() const override { return preferredWidth; }
  float PreferredHeight() const override { return preferredHeight; }
  float FlexibleWidth() const override { return flexibleWidth; }
  float FlexibleHeight() const override { return flexibleHeight; }
  int LayoutPriority() const override { return layoutPriority; }
  bool IgnoreLayout() const override { return ignoreLayout; }
};

}  // namespace engine
