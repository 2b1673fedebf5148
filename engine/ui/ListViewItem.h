#pragma once
// Marks a row object of a ListView: which template it was made from and which item it shows.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class ListView;

class ListViewItem : public Behaviour<ListViewItem> {
 public:
  // The item shown, or -1 while the row waits in the pool.
  int ItemIndex() const { return _itemIndex; }
  const std::string& TemplateName() const { return _templateName; }
  ListView* Owner() const { return _owner.Get(); }

 private:
  friend class ListView;
  int _itemIndex = -1;
  std::string _templateName;
  Ref<ListView> _owner;
};

}  // namespace engine
