#pragma once
// The collection screens on a live screen manager: a collection list set in memory with its
// records, covers, level lists and thumbnails on the device, analytics on and the player's coins.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/ListView.h"
#include "engine/ui/ListViewItem.h"
#include "engine/scene/GameObject.h"
#include "game/collections/AtlasConfigMgr.h"
#include "game/collections/AtlasLocalData.h"
#include "game/collections/views/AtlasItem.h"
#include "game/collections/views/AtlasList.h"
#include "game/collections/views/AtlasSystemView.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/integration/Analytics.h"
#include "game/progression/UserInfoManager.h"
#include "game/startup/GameMgr.h"
#include "game/tests/collections/CollectionsFixture.h"

namespace game::testing {

class CollectionScreensTest : public CollectionsTest {
 protected:
  void SetUp() override {
    CollectionsTest::SetUp();
    GameMgr::ResetStatics();
    FirebaseExtension::Enable();
    Analytics::InitAnalytics();
    UserInfoManager::Instance().InitLocalUserData();
    StartScreens();
    FramesUntil([&] { return views->IsCacheFinish(); });
  }
  void TearDown() override {
    GameMgr::ResetStatics();
    CollectionsTest::TearDown();
  }

  // The list in memory with a record per collection; every collection on the device unless
  // `onDevice` says otherwise, with `pictures` pictures each.
  AtlasConfig& SetList(AtlasConfig list, int pictures = 3, std::vector<bool> onDevice = {}) {
    _list = std::make_shared<AtlasConfig>(std::move(list));
    AtlasConfigMgr::Instance().SetAtlasConfig(_list);
    for (std::size_t i = 0; i < _list->datas.size(); ++i) {
      const AtlasItemConfig& item = _list->datas[i];
      AtlasLocalData::Instance().GetAtlasItemPlayerData(item.id, &item);
      if (i >= onDevice.size() || onDevice[i]) OnDevice(item, pictures);
    }
    return *_list;
  }
  AtlasSystemView* OpenList() {
    views->ShowView<AtlasSystemView>();
    if (!FramesUntil([&] { return views->IsViewShow<AtlasSystemView>(); })) return nullptr;
    FramesUntil([] { return false; }, 30);  // covers decoded, the opening animation over
    return views->GetView<AtlasSystemView>();
  }
  engine::ListView& CellList() { return *views->GetView<AtlasSystemView>()->atlasList->_levelScroller; }
  // Cell `n` of the list on screen (0: the free cell).
  AtlasItem* Cell(int n) {
    engine::ListViewItem* item = CellList().GetShownItemByItemIndex(n);
    return item ? item->GetGameObject()->GetComponent<AtlasItem>() : nullptr;
  }
  // The cell of collection `id`, scrolled into view.
  AtlasItem* CellOf(const std::string& id) {
    for (int n = 1; n < CellList().ItemCount(); ++n) {
      CellList().MovePanelToItemIndex(n);
      FramesUntil([] { return false; }, 2);
      if (AtlasItem* cell = Cell(n); cell && cell->CurAtlasItemConfig().id == id) return cell;
    }
    return nullptr;
  }
  static AtlasItemPlayerData& Record(const std::string& id) {
    return *AtlasLocalData::Instance().GetAtlasItemPlayerData(id, nullptr);
  }
  static void SetCoins(int coins) {
    UserInfoManager& users = UserInfoManager::Instance();
    users.CostItem(UserItemType::Gold, users.Gold(), "test");
    users.AddItem(UserItemType::Gold, coins, "test");
  }
  static const Analytics::EventReport* Last(const std::string& event) {
    const auto& reports = Analytics::EventReports();
    for (auto it = reports.rbegin(); it != reports.rend(); ++it)
      if (it->name == event) return &*it;
    return nullptr;
  }
  static std::vector<std::string> ListedIds() {
    std::vector<std::string> ids;
    for (const auto& item : AtlasConfigMgr::Instance().GetAtlasConfig()->datas) ids.push_back(item.id);
    return ids;
  }

 private:
  std::shared_ptr<AtlasConfig> _list;
};

}  // namespace game::testing
