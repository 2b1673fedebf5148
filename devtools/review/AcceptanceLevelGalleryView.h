#pragma once
// The level review gallery: the review list in rows of two tiles (560 high), a filter for the
// pictures awaiting review, a search by id, the count, jumps to the first and last row and the
// stored ignore list. It survives closing and keeps its list; opened with a new list it refills.
// A tile makes the picture's review asset, downloads the missing bundle and thumbnail into the
// review cache, shows the thumbnail once both are there and starts the picture on a tap.
#include <memory>
#include <string>
#include <vector>

#include "devtools/review/AcceptanceConfigs.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class ComponentSchema;
class GameObject;
class Image;
class InputField;
class ListView;
class ListViewItem;
class Text;
class Toggle;
}  // namespace engine

namespace devtools::review {

class AcceptanceLevelAsset;
class AcceptanceLevelGalleryView;
class AcceptanceLevelRowView;

class AcceptanceLevelItem : public engine::Behaviour<AcceptanceLevelItem> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::Button> _btnLevelItem;
  engine::Ref<engine::Image> _imgThumbnail;
  engine::Ref<engine::Text> _txtLevelName;
  engine::Ref<engine::Text> _txtAndroidState;
  engine::Ref<engine::Text> _txtIOSState;

  void SetItemData(int index, const AcceptanceItemConfig& item, AcceptanceLevelRowView* row,
                   AcceptanceLevelGalleryView* gallery);
  void RefreshGalleryState();
  void LoadLevelAsset();
  void Hide();

  bool IsInit() const { return _isInit; }
  int LevelIndex() const { return _levelIndex; }
  const AcceptanceItemConfig& Item() const { return _acceptanceItem; }
  const std::shared_ptr<AcceptanceLevelAsset>& Asset() const { return _acceptancePictureAsset; }
  bool HasThumbnail() const;

 private:
  void OnDownloaded();

  int _levelIndex = -1;
  AcceptanceItemConfig _acceptanceItem;
  engine::Ref<AcceptanceLevelGalleryView> _levelGalleryView;
  engine::Ref<AcceptanceLevelRowView> _levelRowView;
  std::shared_ptr<AcceptanceLevelAsset> _acceptancePictureAsset;
  bool _isInit = false;
};

class AcceptanceLevelRowView : public engine::Behaviour<AcceptanceLevelRowView> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  std::vector<engine::Ref<AcceptanceLevelItem>> RowItems;

  void InitLevelRowView(AcceptanceLevelGalleryView* gallery, int rowIndex);
  void InitGalleryLevelItem(int firstIndex);
  int RowIndex() const { return _rowIndex; }

 private:
  engine::Ref<AcceptanceLevelGalleryView> _levelGalleryView;
  int _rowIndex = 0;
};

struct AcceptanceLevelGalleryArgs {
  bool newList = false;  // the review list was just loaded or set: refill from it
};

class AcceptanceLevelGalleryView
    : public engine::Behaviour<AcceptanceLevelGalleryView, game::ViewWithArgs<AcceptanceLevelGalleryArgs>> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  static constexpr const char* kRowTemplate = "AcceptanceLevelRow";
  static constexpr float kCellSize = 560;

  engine::Ref<engine::Button> _btnBack;
  engine::Ref<engine::Toggle> _toggleUnAcceptance;
  engine::Ref<engine::ListView> _levelScroller;
  engine::Ref<engine::GameObject> _levelCellViewPfb;
  engine::Ref<engine::InputField> _inputField;
  engine::Ref<engine::Button> _btnScrollTop;
  engine::Ref<engine::Button> _btnScrollBom;
  engine::Ref<engine::Button> _btnIgnoreLevelBtn;
  engine::Ref<engine::Button> _btnIgnoreLevelMaskBtn;
  engine::Ref<engine::Text> _txtIgnoreLevel;
  engine::Ref<engine::Text> _txtLevelNum;

  // The records shown, after the filter and the search.
  const std::vector<AcceptanceItemConfig>& Datas() const { return _datas; }
  void InitScrollerDatas(bool onlyUnAcceptance, const std::string& search);
  int NumberOfCells() const { return (static_cast<int>(_datas.size()) + 1) / 2; }

  // Opens the gallery on a new review list; a gallery already shown refills at once (a second
  // opening of a shown screen is ignored).
  static void OpenWithNewList();

  void OnFilterChanged();
  void OnScrollTop();
  void OnScrollBottom();
  void OnIgnoreLevel();
  void OnIgnoreMask();
  void OnBackBtnClick();
  void Back() override;

 protected:
  void OnInitView() override;
  void OnShow(const AcceptanceLevelGalleryArgs& args) override;
  void OnClose() override;

 private:
  engine::ListViewItem* CellView(engine::ListView& list, int rowIndex);
  void ReloadAtTop();

  std::vector<AcceptanceItemConfig> _datas;
  bool _listReady = false;
};

}  // namespace devtools::review
