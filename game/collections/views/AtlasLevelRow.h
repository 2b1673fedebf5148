#pragma once
// A row of a collection's grid: row r shows pictures 2r and 2r + 1; a slot past the end of the
// collection is hidden.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ComponentSchema;
}

namespace game {

struct AtlasLevelConfig;
class AtlasLevelItem;
class AtlasLevelList;

class AtlasLevelRow : public engine::Behaviour<AtlasLevelRow> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  std::vector<engine::Ref<AtlasLevelItem>> RowItems;

  void InitLevelRowView(const AtlasLevelConfig* atlasLevelConfig, int rowIndex, AtlasLevelList* atlasLevelList);
  void RefreshCellView();
  int RowIndex() const { return _rowIndex; }

 private:
  int _rowIndex = 0;
  const AtlasLevelConfig* _atlasLevelConfig = nullptr;
  engine::Ref<AtlasLevelList> _atlasLevelList;
};

}  // namespace game
