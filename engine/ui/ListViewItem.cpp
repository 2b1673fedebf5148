/*
 * Applies the component macro to ListViewItem, whose accessors are inline in the header.
 */
#include "engine/ui/ListViewItem.h"

#include "engine/ui/ListView.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

SPOTDIFF_COMPONENT(ListViewItem, "ListViewItem");

}  // namespace engine
