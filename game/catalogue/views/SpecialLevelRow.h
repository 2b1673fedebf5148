#pragma once
// A row of the special list: row r shows the special levels 2r and 2r + 1; an item past the
// end of the list is hidden.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ComponentSchema;
}

namespace game {

struct SpecialLevelConfig;
class SpecialLevelItem;
class SpecialList;

class SpecialLevelRow : public engine::Behaviour<SpecialLevelRow> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  std::vector<engine::Ref<SpecialLevelItem>> RowItems;

  void InitLevelRowView(const SpecialLevelConfig* config, int rowIndex, SpecialList* list);
  void RefreshCellView();
  int RowIndex() const { return _rowIndex; }

 private:
  int _rowIndex = 0;
  const SpecialLevelConfig* _specialLevelConfig = nullptr;
  engine::Ref<SpecialList> _specialList;
};

}  // namespace game
