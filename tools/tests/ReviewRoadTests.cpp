// The level review road in the running game, against the development review and content servers:
// the review list opens the gallery, the tiles fetch their bundles and thumbnails into the review
// cache, a tapped picture is played to its end, and the end screen leads back to the kept list.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "devtools/review/AcceptanceGamePlay.h"
#include "devtools/review/AcceptanceLevelAsset.h"
#include "devtools/review/FirebaseServerHelper.h"
#include "devtools/review/ReviewTool.h"
#include "devtools/review/AcceptanceLevelEndView.h"
#include "devtools/review/AcceptanceLevelGalleryView.h"
#include "engine/input/InputInjector.h"
#include "engine/media/Texture.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListViewItem.h"
#include "game/catalogue/DifferenceLibraryPic.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ListView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/NetworkTools.h"
#include "game/play/LevelManager.h"
#include "game/play/views/LevelView.h"
#include "game/progression/views/TipView.h"
#include "game/tests/GameRunFixture.h"
#include "tools/content-server/ContentServer.h"
#include "tools/review-server/ReviewServer.h"

namespace reviewserver {
namespace {

namespace review = devtools::review;
using review::AcceptanceLevelGalleryView;
using review::AcceptanceLevelItem;

// Five pictures of the sample library; the seed passes the third on Android.
constexpr const char* kFiveRecords = R"({"datas": [
  {"id": "15_300_sunset"}, {"id": "15_301_autumn"}, {"id": "15_312_x"}, {"id": "15_120_y"}, {"id": "15_302_sunset"}]})";

class ReviewRoadTest : public game::testing::GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    review::RegisterReviewTool();
    contentserver::ContentServerOptions content;
    content.root = SAMPLE_CONTENT_DIR;
    content.certFolder = dir / "content-tls";
    contentServer = std::make_unique<contentserver::ContentServer>(content);
    engine::WebRequest::SetExtraCaFile(contentServer->CaFile().string());
    game::FirebaseConst::SetCDNRoot(contentServer->Url());
  }
  void TearDown() override {
    GameRunTest::TearDown();
    review::FirebaseServerHelper::Configure({});
    engine::WebRequest::SetExtraCaFile("");
    game::FirebaseConst::SetCDNRoot("");
  }
  void Serve(const std::filesystem::path& library) {
    reviewServer = std::make_unique<ReviewServer>(ReviewServerOptions{dir / "review", dir / "review-tls", library});
    review::FirebaseServerHelper::Configure({reviewServer->Url(), reviewServer->CaFile().string()});
  }
  AcceptanceLevelGalleryView* Gallery() { return Views()->GetView<AcceptanceLevelGalleryView>(); }
  bool GalleryShown() { return Views()->IsViewShow<AcceptanceLevelGalleryView>(); }
  // The tile showing record `index`, when its row is in view.
  AcceptanceLevelItem* Tile(int index) {
    engine::ListViewItem* row = Gallery()->_levelScroller->GetShownItemByItemIndex(index / 2);
    if (!row) return nullptr;
    auto* view = row->GetGameObject()->GetComponent<review::AcceptanceLevelRowView>();
    return view ? view->RowItems[static_cast<std::size_t>(index % 2)].Get() : nullptr;
  }
  static void TapOn(const engine::Component* component) {
    ASSERT_NE(component, nullptr);
    auto corners = engine::RectTransform::Of(component->GetGameObject())->GetWorldCorners();
    engine::InputInjector::Tap({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
  }
  std::string Count() { return Gallery()->_txtLevelNum->text; }
  // SPOTDIFF_SHOTS=<folder> keeps a picture of each step for a look.
  void Shot(const std::string& name) {
    if (const char* folder = std::getenv("SPOTDIFF_SHOTS")) {
      scene->DrawFrame();
      renderer->SaveScreenshot(std::string(folder) + "/" + name + ".png");
    }
  }

  engine::TempDir dir{"review-road"};
  std::unique_ptr<contentserver::ContentServer> contentServer;
  std::unique_ptr<ReviewServer> reviewServer;
};

TEST_F(ReviewRoadTest, AReviewedPictureIsFetchedPlayedToItsEndAndTheGalleryComesBack) {
  Serve(std::filesystem::path(SAMPLE_CONTENT_DIR) / "difference-picture-library/15_difference_library_release.json");
  StartReturning();
  review::FirebaseServerHelper::Instance().InitAcceptanceLevelList();
  ASSERT_GE(Until([&] { return GalleryShown(); }), 0);
  const auto& list = *review::FirebaseServerHelper::Instance().AllAcceptanceLevelDatas();
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(Count(), "关卡总数: " + std::to_string(list.size()));
  EXPECT_EQ(Gallery()->_levelScroller->ItemCount(), static_cast<int>((list.size() + 1) / 2));
  EXPECT_FALSE(Views()->IsViewShow<game::MainView>()) << "the gallery closes the home screen";

  // Both files land in the review cache; the thumbnail shows once both are there.
  ASSERT_GE(Until([&] { return Tile(0) && Tile(0)->HasThumbnail() && Tile(1) && Tile(1)->HasThumbnail(); }, 1200), 0);
  Shot("review-gallery");
  const std::string id = Tile(0)->Item().id;
  const auto cache = data.Path() / "Acceptance";
  EXPECT_TRUE(engine::FileSystem::IsFile(Tile(0)->Asset()->LocalABPath()));
  EXPECT_EQ(std::filesystem::path(Tile(0)->Asset()->ThumbnailLocalPath()).parent_path(), cache);
  EXPECT_EQ(std::filesystem::path(Tile(0)->Asset()->ThumbnailLocalPath()).filename().string().rfind(id + "_thum_", 0), 0u);

  // The success tip takes the taps while it shows.
  ASSERT_GE(Until([&] { return !Views()->IsViewShow<game::TipView>(); }, 600), 0);
  TapOn(Tile(0)->_btnLevelItem.Get());
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::LevelView>() && !GalleryShown(); }, 600), 0);
  EXPECT_NE(dynamic_cast<review::AcceptanceGamePlay*>(game::LevelManager::Instance().GamePlay.get()), nullptr);
  const std::optional<game::LevelData> level = game::LevelManager::Instance().GetLevelData();
  ASSERT_TRUE(level.has_value());
  auto parsed = engine::InputScript::Parse(DiffTapScript(*level));
  ASSERT_TRUE(parsed.script.has_value());
  auto player = engine::InputScriptPlayer::Play(std::move(*parsed.script));
  ASSERT_GE(Until([&] { return Views()->IsViewShow<review::AcceptanceLevelEndView>(); }, 90 + 30 * level->GetDiffCount()), 0);
  auto* end = Views()->GetView<review::AcceptanceLevelEndView>();
  Until([] { return false; }, 30);
  Shot("review-end");
  EXPECT_EQ(end->txtTitle->text, id + " 验收");
  ASSERT_GE(Until([&] { return !Views()->IsViewShow<game::LevelView>(); }, 120), 0) << "the play screen closes";

  Until([] { return false; }, 20);
  TapOn(end->btnClose.Get());
  ASSERT_GE(Until([&] { return GalleryShown() && !Views()->IsViewShow<review::AcceptanceLevelEndView>(); }), 0);
  EXPECT_EQ(Count(), "关卡总数: " + std::to_string(list.size())) << "the kept list is shown again";
}

TEST_F(ReviewRoadTest, RowsOfTwoFilterAndSearch) {
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(dir / "five.json", kFiveRecords));
  Serve(dir / "five.json");
  StartReturning();
  review::FirebaseServerHelper::Instance().InitAllLevelList();
  ASSERT_GE(Until([&] { return GalleryShown() && Tile(4); }), 0);
  EXPECT_EQ(Count(), "关卡总数: 5");
  EXPECT_EQ(Gallery()->_levelScroller->ItemCount(), 3);
  Until([] { return false; }, 2);
  EXPECT_TRUE(Tile(4)->IsInit());
  engine::ListViewItem* third = Gallery()->_levelScroller->GetShownItemByItemIndex(2);
  auto* row = third->GetGameObject()->GetComponent<review::AcceptanceLevelRowView>();
  EXPECT_FALSE(row->RowItems[1]->IsInit()) << "the third row shows one tile";
  EXPECT_FALSE(row->RowItems[1]->GetGameObject()->ActiveSelf());

  Gallery()->_btnIgnoreLevelBtn->onClick.Invoke();
  Until([] { return false; }, 5);
  Shot("review-ignore-list");
  Gallery()->_btnIgnoreLevelMaskBtn->onClick.Invoke();
  Gallery()->_inputField->SetText("12");
  Gallery()->_inputField->DeactivateInputField();
  Gallery()->OnFilterChanged();
  EXPECT_EQ(Count(), "关卡总数: 2");
  EXPECT_EQ(Gallery()->Datas()[0].id, "15_312_x");
  EXPECT_EQ(Gallery()->Datas()[1].id, "15_120_y");

  Gallery()->_inputField->SetText("");
  Gallery()->_toggleUnAcceptance->SetIsOn(true);
  EXPECT_EQ(Count(), "关卡总数: 4") << "the third record passed on Android";
  Gallery()->_toggleUnAcceptance->SetIsOn(false);

  // A new list from the options page refills the gallery though it is not empty.
  review::FirebaseServerHelper::Instance().SetLevelList([] {
    game::DifferenceLibraryPic pic;
    pic.id = "15_300_sunset";
    return pic;
  }());
  AcceptanceLevelGalleryView::OpenWithNewList();
  EXPECT_EQ(Count(), "关卡总数: 1") << "the shown gallery refilled";
}

// A tile recycled for another record lets the previous one go: its waiting downloads leave the
// queue, and neither its thumbnail nor a late landing of its files ever shows in the new tile.
TEST_F(ReviewRoadTest, ARecycledTileReleasesThePreviousRecordAndShowsOnlyItsOwnThumbnail) {
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(dir / "five.json", kFiveRecords));
  Serve(dir / "five.json");
  StartReturning();
  review::FirebaseServerHelper::Instance().InitAllLevelList();
  ASSERT_GE(Until([&] { return GalleryShown() && Tile(1); }), 0);
  const auto& all = *review::FirebaseServerHelper::Instance().AllAcceptanceLevelDatas();
  ASSERT_EQ(all.size(), 5u);
  auto* gallery = Gallery();
  auto rowOf = [&](int index) {
    return gallery->_levelScroller->GetShownItemByItemIndex(index / 2)->GetGameObject()->GetComponent<review::AcceptanceLevelRowView>();
  };

  // In flight: the second tile's bundle waits behind the thumbnails, which are queued first.
  AcceptanceLevelItem* tile = Tile(1);
  const std::shared_ptr<game::DownLoadTask> waiting = tile->Asset()->ABdownLoadTask;
  const std::weak_ptr<review::AcceptanceLevelAsset> previous = tile->Asset();
  ASSERT_TRUE(game::NetworkTools::TryRemoveTask(waiting)) << "the bundle of the second tile is still waiting";
  ASSERT_TRUE(game::NetworkTools::AddTask(waiting));
  tile->SetItemData(1, all[3], rowOf(1), gallery);
  EXPECT_TRUE(previous.expired()) << "the tile let the previous picture's asset go";
  EXPECT_FALSE(game::NetworkTools::TryRemoveTask(waiting)) << "its waiting download left the queue";
  EXPECT_EQ(tile->Asset()->PictureId(), all[3].id);
  EXPECT_EQ(tile->_txtLevelName->text, all[3].id);

  // Shown: the first tile's thumbnail is on screen, then the tile is recycled for another record.
  tile = Tile(0);
  ASSERT_GE(Until([&] { return tile->HasThumbnail(); }, 1200), 0);
  const std::shared_ptr<engine::Sprite> old = tile->_imgThumbnail->overrideSprite;
  const std::string oldThumbnail = tile->Asset()->ThumbnailLocalPath();
  tile->SetItemData(0, all[1], rowOf(0), gallery);
  EXPECT_NE(tile->_imgThumbnail->overrideSprite, old);
  bool neverOld = true;
  const int shownAt = Until([&] {
    neverOld = neverOld && tile->_imgThumbnail->overrideSprite != old;
    return tile->HasThumbnail();
  }, 1200);
  ASSERT_GE(shownAt, 0) << "the new record's thumbnail arrives";
  EXPECT_TRUE(neverOld) << "the previous record's thumbnail showed in the recycled tile";
  EXPECT_EQ(tile->Asset()->PictureId(), all[1].id);
  ASSERT_NE(tile->Asset()->thumbAB, nullptr);
  EXPECT_NE(tile->Asset()->ThumbnailLocalPath(), oldThumbnail);
  EXPECT_NE(tile->_imgThumbnail->overrideSprite, old);
  // Landings of the first records' files a few frames on change nothing.
  Until([] { return false; }, 30);
  EXPECT_EQ(tile->Asset()->PictureId(), all[1].id);
  EXPECT_NE(tile->_imgThumbnail->overrideSprite, old);
}

}  // namespace
}  // namespace reviewserver

namespace reviewserver {
namespace {

// A bundle the content server keeps refusing is asked for again after a growing pause while its
// asset lives, and never again once the asset is let go.
TEST_F(ReviewRoadTest, AFailingBundleIsRetriedWithBackOffUntilItsAssetGoes) {
  contentServer->SetFailPaths({"PicAssets/Android/15_300_sunset"});
  StartReturning();
  auto asset = std::make_shared<review::AcceptanceLevelAsset>("15_300_sunset", "PicAssets/Android/15_300_sunset?generation=7",
                                                              "PicThumbnailAssets/Android/15_300_sunset_thum");
  asset->DownBundle();
  for (int i = 0; i < 400 && asset->BundleRetries() < 3; ++i) engine.Step(0.25f);
  ASSERT_GE(asset->BundleRetries(), 3) << "each refusal queues the bundle again";
  EXPECT_FALSE(engine::FileSystem::Exists(asset->LocalABPath()));
  asset.reset();
  for (int i = 0; i < 60; ++i) engine.Step(0.25f);  // a queued try or a running one ends
  const std::size_t asked = contentServer->RequestCount();
  for (int i = 0; i < 800; ++i) engine.Step(0.25f);  // 200 s: past the longest pause
  EXPECT_EQ(contentServer->RequestCount(), asked) << "no try after the asset went";
}

}  // namespace
}  // namespace reviewserver
