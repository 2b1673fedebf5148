/*
 * Fills the purchase dialog from the collection cell it is opened with and carries out the
 * purchase. OnShow keeps the cell, its list and its own copy of the collection's config, then
 * starts loading the cover, which may land later. OnPayBtnClicked works from that copy: it unlocks
 * the collection, spends the coins, closes the dialog, and only then refreshes the cell and the
 * list. Both are held through Refs that are checked before use.
 */
#include "game/collections/views/PurchaseAtlasView.h"

#include <exception>

#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/collections/AtlasConfigMgr.h"
#include "game/collections/AtlasItemAsset.h"
#include "game/collections/AtlasLocalData.h"
#include "game/collections/views/AtlasItem.h"
#include "game/collections/views/AtlasList.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/ViewWidgets.h"
#include "game/integration/Analytics.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/TipView.h"
#include "game/progression/widgets/ItemLabelView.h"

namespace game {

void PurchaseAtlasView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("maskBtn", &PurchaseAtlasView::maskBtn)
      .Field("closeBtn", &PurchaseAtlasView::closeBtn)
      .Field("payBtn", &PurchaseAtlasView::payBtn)
      .Field("atlasImage", &PurchaseAtlasView::atlasImage)
      .Field("tipText", &PurchaseAtlasView::tipText)
      .Field("coinText", &PurchaseAtlasView::coinText)
      .Field("_itemLabelView", &PurchaseAtlasView::_itemLabelView);
}

std::string PurchaseAtlasView::CountMarkup(int levelCount) {
  return "<color=#FFDE00>" + std::to_string(levelCount) + "</color>";
}

std::string PurchaseAtlasView::Sentence(const std::string& translated, int levelCount) {
  const std::string count = CountMarkup(levelCount);
  std::string text = translated;
  // The search resumes behind the inserted count, so inserted text is never scanned again and the
  // loop must end. With a count of 12, "{0} of {0}" has both places filled; a sentence without the
  // placeholder comes back unchanged.
  for (std::size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + count.size()))
    text.replace(at, 3, count);
  return text;
}

void PurchaseAtlasView::OnInitView() {
  engine::Ref<PurchaseAtlasView> self(this);
  // The listeners hold a Ref rather than a bare pointer, so a tap that arrives once the view is
  // gone does nothing.
  auto close = [self] {
    if (self) self->CloseSelf();
  };
  if (engine::Button* mask = maskBtn.Get()) mask->onClick.AddListener(close);
  if (engine::Button* button = closeBtn.Get()) button->onClick.AddListener(close);
  ViewWidgets::Bind(payBtn.Get(), this, &PurchaseAtlasView::OnPayBtnClicked);
}

void PurchaseAtlasView::OnShow(const PurchaseAtlasViewArgs& args) {
  if (AtlasItem* cell = args.item.Get()) {
    // Each opening with a cell takes a new number, and the cover callback remembers its own. A
    // load started by opening 1 that lands during opening 2 finds 1 != 2 and leaves the newer
    // cover alone.
    ++_generation;
    // Cleared first, so the previous collection's cover does not show while the new one loads, or
    // when the cell has no asset.
    if (engine::RawImage* cover = atlasImage.Get()) cover->texture.reset();
    curAssetItem = args.item;
    curAsset = cell->ItemAsset();
    curAtlasList = engine::Ref<AtlasList>(cell->CurAtlasList());
    curAtlasItemConfig = cell->CurAtlasItemConfig();
    if (curAsset) {
      engine::Ref<PurchaseAtlasView> self(this);
      const int generation = _generation;
      curAsset->LoadThumbnail([self, generation](std::shared_ptr<engine::Texture> texture) {
        PurchaseAtlasView* view = self.Get();
        if (!view || view->_generation != generation) return;
        if (engine::RawImage* cover = view->atlasImage.Get()) cover->texture = std::move(texture);
      });
    }
    if (engine::Text* price = coinText.Get()) price->text = std::to_string(curAtlasItemConfig.price_coin);
    // An exception from the translation or the markup is logged and costs only the tip text; the
    // impression event and the coin label still follow.
    try {
      ViewWidgets::SetText(tipText.Get(),
                           Sentence(ILTranslate::Translate(ILConsts::PurchaseAtlasText), curAtlasItemConfig.levelCount));
    } catch (const std::exception& e) {
      FirebaseExtension::LogException(e);
    }
    Analytics::BuyConfirmImp(curAtlasItemConfig.id);
  }
  if (ItemLabelView* coins = _itemLabelView.Get()) coins->RefreshItem();
}

void PurchaseAtlasView::OnPayBtnClicked() {
  // Opened without a collection there is nothing to buy.
  if (curAtlasItemConfig.id.empty()) {
    CloseSelf();
    return;
  }
  // The dialog ignores closing while it still opens, so the pay button can be tapped again after
  // a purchase: the collection is bought once and paid once.
  if (const AtlasItemPlayerData* record = AtlasLocalData::Instance().GetAtlasItemPlayerData(curAtlasItemConfig.id, nullptr);
      record && record->isUnlocked) {
    CloseSelf();
    return;
  }
  UserInfoManager& users = UserInfoManager::Instance();
  // One local price is compared, reported and spent, so the three cannot differ. Owning exactly
  // the price is enough: at a price of 500, 499 coins close the dialog with a tip and 500 buy.
  const int price = curAtlasItemConfig.price_coin;
  if (users.Gold() < price) {
    CloseSelf();
    TipUtil::ShowTip(ILTranslate::Translate(ILConsts::NotEnoughCoins));
    return;
  }
  const std::string id = curAtlasItemConfig.id;
  TipUtil::ShowTip(ILTranslate::Translate(ILConsts::PurchaseSuccessful));
  AtlasLocalData::Instance().UnlockAtlasItem(id);
  Analytics::CollectionBuy(id, price);
  users.CostItem(UserItemType::Gold, price, "purchase_atlas");
  // Held here: closing drops this screen at the end of the frame, not the cell or the list.
  engine::Ref<AtlasItem> cell = curAssetItem;
  engine::Ref<AtlasList> list = curAtlasList;
  CloseSelf();
  // Refreshed after the unlock, so that the cell and the list draw the collection as bought.
  if (AtlasItem* item = cell.Get()) item->RefreshItem();
  std::shared_ptr<AtlasConfig> config = AtlasConfigMgr::Instance().GetAtlasConfig();
  // The index is looked up only now because buying can move the collection within the list.
  // Without a loaded config the list is refreshed at index 0.
  if (AtlasList* shown = list.Get()) shown->RefreshList(config ? config->GetAtlasItemIndex(id) : 0);
}

}  // namespace game
