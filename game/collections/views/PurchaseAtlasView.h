#pragma once
// The offer to buy a locked collection with coins: its cover, its price and how many pictures
// it holds. Paying with enough coins unlocks it, spends the coins and shows the list again
// centred on it (bought collections come first); with too few the dialog closes with a tip.
#include <memory>
#include <string>

#include "engine/scene/Ref.h"
#include "game/collections/AtlasConfig.h"
#include "game/collections/views/AtlasItem.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class ComponentSchema;
class RawImage;
class Text;
}  // namespace engine

namespace game {

class AtlasItemAsset;
class AtlasList;
class ItemLabelView;

struct PurchaseAtlasViewArgs {
  engine::Ref<AtlasItem> item;  // the cell of the collection; none only refreshes the coin label
};

class PurchaseAtlasView : public engine::Behaviour<PurchaseAtlasView, ViewWithArgs<PurchaseAtlasViewArgs>> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  // The collection's picture count as the sentence shows it.
  static std::string CountMarkup(int levelCount);
  // The translated sentence with every "{0}" replaced by the coloured count.
  static std::string Sentence(const std::string& translated, int levelCount);

  engine::Ref<engine::Button> maskBtn;
  engine::Ref<engine::Button> closeBtn;
  engine::Ref<engine::Button> payBtn;
  engine::Ref<engine::RawImage> atlasImage;
  engine::Ref<engine::Text> tipText;
  engine::Ref<engine::Text> coinText;
  engine::Ref<ItemLabelView> _itemLabelView;

  void OnPayBtnClicked();

  AtlasItem* CurAssetItem() const { return curAssetItem.Get(); }
  const AtlasItemConfig& CurAtlasItemConfig() const { return curAtlasItemConfig; }

 protected:
  void OnInitView() override;
  void OnShow(const PurchaseAtlasViewArgs& args) override;
  void OnClose() override {}

 private:
  engine::Ref<AtlasItem> curAssetItem;
  engine::Ref<AtlasList> curAtlasList;
  std::shared_ptr<AtlasItemAsset> curAsset;
  AtlasItemConfig curAtlasItemConfig;
  int _generation = 0;  // a cover that lands after another opening is dropped
};

}  // namespace game
