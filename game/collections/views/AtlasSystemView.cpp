#include "game/collections/views/AtlasSystemView.h"

#include "game/catalogue/views/SpecialView.h"
#include "game/collections/AtlasAssetMgr.h"
#include "game/collections/AtlasConfigMgr.h"
#include "game/collections/AtlasLocalData.h"
#include "game/foundation/ViewMgr.h"
#include "game/foundation/ViewWidgets.h"

namespace game {

void AtlasSystemView::OnInitView() {
  ViewWidgets::WireClose(this, "SafeArea/TopBar/CloseButton");
  ViewWidgets::WireClick(this, "SafeArea/SpecialButton", [] { ViewMgr::Instance()->ShowView<SpecialView>(); });
}

void AtlasSystemView::OnShow() {
  std::shared_ptr<AtlasConfig> list = AtlasConfigMgr::Instance().GetAtlasConfig();
  if (!list) return;
  for (const AtlasItemConfig& item : list->datas) {
    AtlasLocalData::Instance().GetAtlasItemPlayerData(item.id, &item);
    std::shared_ptr<AtlasItemAsset> asset = AtlasAssetMgr::Instance().GetOrCreatAtlasItemAsset(&item);
    if (asset && !asset->IsAssetReady()) asset->DownloadAsset(nullptr);
  }
}

}  // namespace game
