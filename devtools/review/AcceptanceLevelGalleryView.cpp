#include "devtools/review/AcceptanceLevelGalleryView.h"

#include "devtools/review/AcceptanceLevelAsset.h"
#include "devtools/review/FirebaseServerHelper.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Json.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/NetworkTools.h"
#include "game/catalogue/PlayerNotUsedPicturePoolModel.h"
#include "game/foundation/GameAssetManager.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/LevelManager.h"
#include "game/progression/views/MainView.h"
#include "game/progression/views/SettingView.h"
#include "game/progression/views/TipView.h"

namespace devtools::review {

namespace {

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.Get()) t->text = value;
}

void SetShown(engine::Component* component, bool shown) {
  if (!component) return;
  engine::GameObject* object = component->GetGameObject();
  if (object->ActiveSelf() != shown) object->SetActive(shown);
}

void UnloadAllCachedBundles() {
  if (game::GameAssetManager* loader = game::GameAssetManager::Instance()) loader->UnloadAllABAssets();
}

}  // namespace

// --- One tile -----------------------------------------------------------------------

void AcceptanceLevelItem::Describe(engine::ComponentSchema& schema) {
  schema.Field("_btnLevelItem", &AcceptanceLevelItem::_btnLevelItem)
      .Field("_imgThumbnail", &AcceptanceLevelItem::_imgThumbnail)
      .Field("_txtLevelName", &AcceptanceLevelItem::_txtLevelName)
      .Field("_txtAndroidState", &AcceptanceLevelItem::_txtAndroidState)
      .Field("_txtIOSState", &AcceptanceLevelItem::_txtIOSState);
}
SPOTDIFF_COMPONENT(AcceptanceLevelItem, "AcceptanceLevelItem");

void AcceptanceLevelItem::SetItemData(int index, const AcceptanceItemConfig& item, AcceptanceLevelRowView* row,
                                      AcceptanceLevelGalleryView* gallery) {
  // A recycled tile lets the previous picture go: its loaded bundles and its queued downloads.
  if (_acceptancePictureAsset && _acceptancePictureAsset->PictureId() != item.id) {
    _acceptancePictureAsset->UnloadAB();
    if (_acceptancePictureAsset->ABdownLoadTask) game::NetworkTools::TryRemoveTask(_acceptancePictureAsset->ABdownLoadTask);
    if (_acceptancePictureAsset->ThumbnaildownLoadTask)
      game::NetworkTools::TryRemoveTask(_acceptancePictureAsset->ThumbnaildownLoadTask);
    _acceptancePictureAsset.reset();
  }
  _levelIndex = index;
  _acceptanceItem = item;
  _levelRowView = engine::Ref<AcceptanceLevelRowView>(row);
  _levelGalleryView = engine::Ref<AcceptanceLevelGalleryView>(gallery);
  SetText(_txtLevelName, item.id);
  SetText(_txtAndroidState, "Android:" + item.android_state);
  SetText(_txtIOSState, "iOS:" + item.ios_state);
  if (engine::Button* button = _btnLevelItem.Get()) {
    button->onClick.RemoveAllListeners();
    engine::Ref<AcceptanceLevelItem> self(this);
    button->onClick.AddListener([self] {
      if (self) self->LoadLevelAsset();
    });
  }
  if (engine::Image* image = _imgThumbnail.Get()) image->overrideSprite.reset();
  RefreshGalleryState();
  SetShown(this, true);
  _isInit = true;
}

bool AcceptanceLevelItem::HasThumbnail() const {
  const engine::Image* image = _imgThumbnail.Get();
  return image && image->overrideSprite;
}

void AcceptanceLevelItem::RefreshGalleryState() {
  _acceptancePictureAsset = std::make_shared<AcceptanceLevelAsset>(_acceptanceItem.id, _acceptanceItem.GetURL(),
                                                                   _acceptanceItem.GetThumbnailAssetBundleURL());
  AcceptanceLevelAsset& asset = *_acceptancePictureAsset;
  engine::Ref<AcceptanceLevelItem> self(this);
  if (asset.IsAssetThumbnailExit()) {
    asset.LoadThumbnail([self](std::shared_ptr<engine::Sprite> sprite) {
      if (!self) return;
      if (engine::Image* image = self->_imgThumbnail.Get()) image->overrideSprite = std::move(sprite);
    });
    return;
  }
  auto downloaded = [self] {
    if (self) self->OnDownloaded();
  };
  if (!asset.IsAssetExit()) {
    asset.SetABAction([downloaded](bool) { downloaded(); });
    asset.DownBundle();
  }
  if (!asset.IsAssetThumbnailExit()) asset.DownThumbnail(downloaded);
}

void AcceptanceLevelItem::OnDownloaded() {
  if (_acceptancePictureAsset && _acceptancePictureAsset->IsAssetReady()) RefreshGalleryState();
}

void AcceptanceLevelItem::LoadLevelAsset() {
  std::shared_ptr<AcceptanceLevelAsset> asset = _acceptancePictureAsset;
  if (!asset) return;
  if (!asset->IsAssetExit()) {
    game::TipUtil::ShowTip("资源没有准备好");
    engine::Ref<AcceptanceLevelItem> self(this);
    asset->SetABAction([self](bool) {
      if (self) self->OnDownloaded();
    });
    asset->DownBundle();
    return;
  }
  asset->LoadAsset();
  if (!asset->IsAssetLoadComplete()) {
    game::TipUtil::ShowTip("资源没有准备好");
    return;
  }
  game::LevelManager::Instance().LoadLevel(asset, [] {
    if (game::ViewMgr* views = game::ViewMgr::Instance()) views->CloseView<AcceptanceLevelGalleryView>();
  }, false);
}

void AcceptanceLevelItem::Hide() {
  _isInit = false;
  SetShown(this, false);
}

// --- One row ------------------------------------------------------------------------

void AcceptanceLevelRowView::Describe(engine::ComponentSchema& schema) {
  schema.Field("RowItems", &AcceptanceLevelRowView::RowItems);
}
SPOTDIFF_COMPONENT(AcceptanceLevelRowView, "AcceptanceLevelRowView");

void AcceptanceLevelRowView::InitLevelRowView(AcceptanceLevelGalleryView* gallery, int rowIndex) {
  _levelGalleryView = engine::Ref<AcceptanceLevelGalleryView>(gallery);
  _rowIndex = rowIndex;
  InitGalleryLevelItem(2 * rowIndex);
}

void AcceptanceLevelRowView::InitGalleryLevelItem(int firstIndex) {
  AcceptanceLevelGalleryView* gallery = _levelGalleryView.Get();
  for (std::size_t i = 0; i < RowItems.size(); ++i) {
    AcceptanceLevelItem* item = RowItems[i].Get();
    if (!item) continue;
    const int index = firstIndex + static_cast<int>(i);
    if (gallery && index >= 0 && index < static_cast<int>(gallery->Datas().size())) {
      item->SetItemData(index, gallery->Datas()[static_cast<std::size_t>(index)], this, gallery);
    } else {
      item->Hide();
    }
  }
}

// --- The gallery --------------------------------------------------------------------

void AcceptanceLevelGalleryView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("_btnBack", &AcceptanceLevelGalleryView::_btnBack)
      .Field("_toggleUnAcceptance", &AcceptanceLevelGalleryView::_toggleUnAcceptance)
      .Field("_levelScroller", &AcceptanceLevelGalleryView::_levelScroller)
      .Field("_levelCellViewPfb", &AcceptanceLevelGalleryView::_levelCellViewPfb)
      .Field("_inputField", &AcceptanceLevelGalleryView::_inputField)
      .Field("_btnScrollTop", &AcceptanceLevelGalleryView::_btnScrollTop)
      .Field("_btnScrollBom", &AcceptanceLevelGalleryView::_btnScrollBom)
      .Field("_btnIgnoreLevelBtn", &AcceptanceLevelGalleryView::_btnIgnoreLevelBtn)
      .Field("_btnIgnoreLevelMaskBtn", &AcceptanceLevelGalleryView::_btnIgnoreLevelMaskBtn)
      .Field("_txtIgnoreLevel", &AcceptanceLevelGalleryView::_txtIgnoreLevel)
      .Field("_txtLevelNum", &AcceptanceLevelGalleryView::_txtLevelNum);
}

void AcceptanceLevelGalleryView::OnInitView() {
  engine::Ref<AcceptanceLevelGalleryView> self(this);
  auto wire = [self](const engine::Ref<engine::Button>& button, void (AcceptanceLevelGalleryView::*handler)()) {
    if (engine::Button* b = button.Get()) b->onClick.AddListener([self, handler] {
        if (self) (self.Get()->*handler)();
      });
  };
  wire(_btnBack, &AcceptanceLevelGalleryView::OnBackBtnClick);
  wire(_btnScrollTop, &AcceptanceLevelGalleryView::OnScrollTop);
  wire(_btnScrollBom, &AcceptanceLevelGalleryView::OnScrollBottom);
  wire(_btnIgnoreLevelBtn, &AcceptanceLevelGalleryView::OnIgnoreLevel);
  wire(_btnIgnoreLevelMaskBtn, &AcceptanceLevelGalleryView::OnIgnoreMask);
  SetShown(_btnIgnoreLevelMaskBtn.Get(), false);
  if (engine::Toggle* toggle = _toggleUnAcceptance.Get()) toggle->onValueChanged.AddListener([self](bool) {
      if (self) self->OnFilterChanged();
    });
  if (engine::InputField* field = _inputField.Get()) field->onEndEdit.AddListener([self](const std::string&) {
      if (self) self->OnFilterChanged();
    });
  engine::ListView* list = _levelScroller.Get();
  if (!list) return;
  if (engine::GameObject* row = _levelCellViewPfb.Get()) list->AddItemTemplate(kRowTemplate, row);
  list->SetItemSizeProvider([](int) { return kCellSize; });
  list->InitListView(0, [self](engine::ListView& l, int i) -> engine::ListViewItem* {
    return self ? self->CellView(l, i) : nullptr;
  });
  _listReady = true;
}

engine::ListViewItem* AcceptanceLevelGalleryView::CellView(engine::ListView& list, int rowIndex) {
  engine::ListViewItem* item = list.NewListViewItem(kRowTemplate);
  if (!item) return nullptr;
  if (auto* row = item->GetGameObject()->GetComponent<AcceptanceLevelRowView>()) row->InitLevelRowView(this, rowIndex);
  return item;
}

void AcceptanceLevelGalleryView::InitScrollerDatas(bool onlyUnAcceptance, const std::string& search) {
  _datas.clear();
  const std::vector<AcceptanceItemConfig>* all = FirebaseServerHelper::Instance().AllAcceptanceLevelDatas();
  if (all) {
    for (const AcceptanceItemConfig& item : *all) {
      // This build is Android: the filter reads the Android state.
      const bool filterPass = !onlyUnAcceptance || item.android_state == kStateAwaiting;
      const bool searchPass = search.empty() || item.id.find(search) != std::string::npos;
      if (filterPass && searchPass) _datas.push_back(item);
    }
  }
  SetText(_txtLevelNum, "关卡总数: " + std::to_string(_datas.size()));
}

void AcceptanceLevelGalleryView::ReloadAtTop() {
  UnloadAllCachedBundles();
  engine::ListView* list = _levelScroller.Get();
  if (!list || !_listReady) return;
  // A new count at the top reloads the shown rows: each tile is filled once.
  list->SetListItemCount(NumberOfCells(), true);
}

void AcceptanceLevelGalleryView::OnShow(const AcceptanceLevelGalleryArgs& args) {
  mavo::sdk::framework::LegacySDKProxy::HideBanner();
  if (game::ViewMgr* views = game::ViewMgr::Instance()) {
    views->CloseView<game::MainView>();
    // Opened from the developer options over the settings screen, which would cover it.
    views->TryCloseView<game::SettingView>();
  }
  // A new list is shown at once; a return from a played picture keeps the filtered list.
  if (args.newList || _datas.empty()) {
    const engine::Toggle* toggle = _toggleUnAcceptance.Get();
    const engine::InputField* field = _inputField.Get();
    InitScrollerDatas(toggle && toggle->IsOn(), field ? field->GetText() : std::string());
  }
  ReloadAtTop();
}

void AcceptanceLevelGalleryView::OpenWithNewList() {
  game::ViewMgr* views = game::ViewMgr::Instance();
  if (!views) return;
  if (views->IsViewShow<AcceptanceLevelGalleryView>()) {
    views->GetView<AcceptanceLevelGalleryView>()->OnFilterChanged();
    return;
  }
  views->ShowView<AcceptanceLevelGalleryView>(AcceptanceLevelGalleryArgs{true});
}

void AcceptanceLevelGalleryView::OnFilterChanged() {
  const engine::Toggle* toggle = _toggleUnAcceptance.Get();
  const engine::InputField* field = _inputField.Get();
  InitScrollerDatas(toggle && toggle->IsOn(), field ? field->GetText() : std::string());
  ReloadAtTop();
}

void AcceptanceLevelGalleryView::OnScrollTop() {
  if (engine::ListView* list = _levelScroller.Get()) list->MovePanelToItemIndex(0);
}

void AcceptanceLevelGalleryView::OnScrollBottom() {
  engine::ListView* list = _levelScroller.Get();
  if (!list || list->ItemCount() == 0) return;
  // One past the last row: the list clamps to its end.
  list->MovePanelToItemIndex(std::min(NumberOfCells(), list->ItemCount() - 1));
  list->SetNormalizedScrollPosition(1);
}

void AcceptanceLevelGalleryView::OnIgnoreLevel() {
  SetShown(_btnIgnoreLevelMaskBtn.Get(), true);
  const game::PlayerNotUsedPicturePoolModel pool = game::PlayerNotUsedPicturePoolModel::Load();
  engine::Json ignore = engine::Json::array();
  for (const std::string& id : pool.ignoreList) ignore.push_back(id);
  SetText(_txtIgnoreLevel, ignore.dump(2));
}

void AcceptanceLevelGalleryView::OnIgnoreMask() { SetShown(_btnIgnoreLevelMaskBtn.Get(), false); }

void AcceptanceLevelGalleryView::OnBackBtnClick() {
  _datas.clear();
  game::ViewMgr* views = game::ViewMgr::Instance();
  if (views) views->CloseView<AcceptanceLevelGalleryView>();
  UnloadAllCachedBundles();
  if (views) views->ShowView<game::MainView>();
}

void AcceptanceLevelGalleryView::Back() { OnBackBtnClick(); }

void AcceptanceLevelGalleryView::OnClose() {
  if (game::GameAssetManager* loader = game::GameAssetManager::Instance()) loader->UnloadAll();
}

}  // namespace devtools::review
