/*
 * Sets up a whole postcard event for screen tests without any download. SetUp prepares the player
 * and remote values, WritePictures puts level bundles where the game looks for them, and
 * StartEvent builds the event's bundle, makes the event the running one and normally loads it.
 * After that a test opens the event screen, plays a slot and wins it, in that order, since each
 * helper relies on the screen left by the one before. Helpers that return a view or an item give
 * null on failure, which the caller has to check.
 */
#pragma once
// The postcard event screens on the real screens of PlayTest: a running event whose bundle is
// built in the test (title, colours, postcards, picture library and postcard pictures), its
// slot pictures already on disk, a level-31 player, and the frame helpers to play its levels.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleBuilder.h"
#include "engine/device/DeviceInfo.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/EventCacheLevel.h"
#include "game/catalogue/LevelAsset.h"
#include "game/catalogue/LevelData.h"
#include "game/catalogue/PackageLevelConfig.h"
#include "game/collections/EventAssetBundleMgr.h"
#include "game/collections/EventGameData.h"
#include "game/collections/EventLevelPic.h"
#include "game/collections/EventResource.h"
#include "game/collections/PostcardLevelConfig.h"
#include "game/collections/views/EventLevelEndView.h"
#include "game/collections/views/EventView.h"
#include "game/collections/views/Postcard.h"
#include "game/collections/views/PostcardLevelItem.h"
#include "game/foundation/CoroutineTools.h"
#include "game/foundation/GameAssetManager.h"
#include "game/foundation/SerializeTools.h"
#include "game/progression/views/MainView.h"
#include "game/tests/play/PlayFixture.h"

namespace game::testing {

class EventScreenTest : public PlayTest {
 protected:
  // The default name for StartEvent. WinAllBut and AwardSeen write under this name even when a
  // test starts an event with another one.
  static constexpr const char* kEvent = "spring";
  // Every picture of the event's library lands in the bucket that Low, Middle and High slots share.
  static constexpr const char* kOneBand =
      R"({"_1_point_low":-1,"_1_point_hight":-1,"_2_point_low":-1,"_2_point_hight":-1,"_3_point_low":0,)"
      R"("_3_point_hight":99,"_4_point_low":-1,"_4_point_hight":-1,"_5_point_low":-1,"_5_point_hight":-1})";

  void SetUp() override {
    PlayTest::SetUp();
    // LoadEvent calls through this instance, so a test without it stops here.
    ASSERT_NE(GameAssetManager::Instance(), nullptr);
    engine::GameObject::Create("GameRoot")->AddComponent<CoroutineTools>();
    Remote(RemoteValues());
    // One level above 30, at which the event's pop-up still refuses to show.
    UserInfoManager::Instance().Data().SetPlayerLevel(31, false);
  }

  static void SetLevel(int level) { UserInfoManager::Instance().Data().SetPlayerLevel(level, false); }
  // SetUp reads this through the virtual call, so a derived fixture can override it to begin with
  // other remote values.
  virtual std::map<std::string, std::string> RemoteValues() const { return {{"event_level_difficulty", kOneBand}}; }

  static std::vector<PostcardLevelConfig> Postcards(std::vector<int> counts = {6, 9, 9}, int size = 3) {
    const LevelDifficulty L = LevelDifficulty::Low, M = LevelDifficulty::Middle, H = LevelDifficulty::High;
    std::vector<PostcardLevelConfig> postcards;
    for (int count : counts) {
      PostcardLevelConfig postcard;
      postcard.size = size;
      // The first half is Low, the last one High and the rest Middle. For 6 that is 3 Low, 2
      // Middle, 1 High; for 9, where 9 / 2 gives 4, it is 4 Low, 4 Middle, 1 High. A count of 1
      // gives a single High.
      for (int i = 0; i < count; ++i) postcard.LevelDifficulty.push_back(i < count / 2 ? L : (i + 1 < count ? M : H));
      postcards.push_back(std::move(postcard));
    }
    return postcards;
  }

  // A picture of `count` differences written where an event level finds its downloaded bundle.
  std::string WritePicture(const std::string& id, int count = 3) {
    LevelData data;
    data.ID = id;
    data.DiffCount = count;
    data.DesignSize = {300, 200};
    // Spots stand 60 apart: x is 40, 100 and 160 for the default three. A sixth would be at 340,
    // beyond the 300 wide picture.
    for (int i = 0; i < count; ++i) data.DiffPos.push_back({40.0f + 60.0f * i, 100});
    engine::BundleBuilder builder;
    builder.AddText(std::string(content::kDataAsset), data.ToJson());
    engine::Texture base(300, 200);
    base.Fill(engine::Color{0.35f, 0.6f, 0.45f, 1});
    builder.AddSprite(std::string(content::kBaseSprite), base);
    engine::Texture patch(24, 24);
    patch.Fill(engine::Color{0.9f, 0.3f, 0.2f, 1});
    // Patch names count from 1 while DiffPos counts from 0, so patch 1 belongs to the first
    // position.
    for (int d = 1; d <= count; ++d) builder.AddSprite(content::PatchSpriteName(d), patch);
    const std::string path = LevelAsset::EventABPath(LevelType::Event, id);
    engine::FileSystem::CreateDirectories(std::filesystem::path(path).parent_path());
    // EXPECT and not ASSERT, because googletest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(builder.Write(path));
    return id;
  }
  // A packaged picture copied where an event level finds its downloaded bundle (real looks).
  std::string CopyPackagedPicture(int level) {
    const std::string id = PackageLevelConfig::Instance()->GetLevelID(level);
    const auto from = engine::Paths::StreamingAssetsPath() / "Android" / id;
    const std::string to = LevelAsset::EventABPath(LevelType::Event, id);
    engine::FileSystem::CreateDirectories(std::filesystem::path(to).parent_path());
    auto bytes = engine::FileSystem::ReadText(from);
    EXPECT_TRUE(bytes.Ok()) << from;
    // The bytes exist only after a successful read, so the write is guarded; the failure itself
    // was recorded just above.
    if (bytes.Ok()) EXPECT_TRUE(engine::FileSystem::WriteFileAtomic(to, *bytes));
    return id;
  }
  std::vector<std::string> WritePictures(int n) {
    std::vector<std::string> ids;
    // Gives the ids 15_800_ev, 15_801_ev and so on. The same ids must go to StartEvent, so that
    // the library names pictures that are on disk.
    for (int i = 0; i < n; ++i) ids.push_back(WritePicture("15_" + std::to_string(800 + i) + "_ev"));
    return ids;
  }

  // Makes `name` the running event with a bundle of these postcards and library pictures (and the
  // pop-up's guide picture unless told); with `load` false its bundle is left to LoadEvent.
  void StartEvent(const std::vector<std::string>& pictures, std::vector<PostcardLevelConfig> postcards = Postcards(),
                  const std::string& name = kEvent, bool load = true, bool guide = true) {
    std::vector<EventLevelPic> library;
    // An empty list of pictures gives an empty library, which is enough for tests that never play
    // a slot.
    for (const std::string& id : pictures) library.push_back({id, "1", "", 3, 20});
    engine::BundleBuilder builder;
    builder.AddText(EventResource::IlDataFileName, R"({"en": "Spring Garden", "ar": "حديقة الربيع", "ja": "春の庭"})");
    builder.AddText("color", "#7FCF8A\n#F6E7A8");
    builder.AddText("level_difficulty", SerializeTools::ObjToString(postcards));
    builder.AddText("event_library", SerializeTools::ObjToString(library));
    const engine::Color tints[] = {{0.95f, 0.6f, 0.4f, 1}, {0.5f, 0.7f, 0.95f, 1}, {0.8f, 0.55f, 0.9f, 1}};
    // Sprites are named "1" to "3" for indexes 0 to 2. There are three of them whatever number of
    // postcards is passed in.
    for (int card = 0; card < 3; ++card) {
      engine::Texture picture(300, 200);
      picture.Fill(tints[card]);
      builder.AddSprite(std::to_string(card + 1), picture);
    }
    if (guide) {
      engine::Texture picture(300, 200);
      picture.Fill({0.4f, 0.75f, 0.5f, 1});
      builder.AddSprite("guide", picture);
    }
    // Remembered in the fixture because LoadEvent may be called much later, when a test starts the
    // event with load false.
    bundleFile = dir.Path() / "built" / (name + ".ab");
    engine::FileSystem::CreateDirectories(bundleFile.parent_path());
    ASSERT_TRUE(builder.Write(bundleFile));
    // The two times run from 1 January to 10 March 2024. The event counts as running only while
    // the test clock is between them.
    resource = EventResource::Create(PostcardEvent{AssetConfig{name, "7", ""}, "20240101T000000", "20240310T000000"});
    ASSERT_TRUE(resource);
    if (load) LoadEvent();
  }
  // The running event's bundle loads.
  void LoadEvent() {
    // Needs a StartEvent before it, which sets both the file and the resource used here.
    auto bundle = GameAssetManager::Instance()->LoadAssetBundle(bundleFile.string());
    ASSERT_TRUE(bundle);
    // Hands over the bundle as a finished load would. The resource still needs some frames to
    // become ready, hence the wait below.
    resource->ABLoadeComplete(bundle);
    ASSERT_TRUE(FramesUntil([&] { return resource->IsReady(); }));
  }

  NewEvent::EventView* OpenEventView() {
    views->ShowView<NewEvent::EventView>();
    if (!FramesUntil([&] { return views->IsViewShow<NewEvent::EventView>(); })) return nullptr;
    // Lets the screen settle for half a second after it first shows, before a test touches it.
    Seconds(0.5f);
    return views->GetView<NewEvent::EventView>();
  }
  static void Click(const std::string& path) {
    engine::GameObject* object = engine::FindObject(path);
    ASSERT_NE(object, nullptr) << path;
    object->GetComponent<engine::Button>()->onClick.Invoke();
  }
  static NewEvent::EventView* Screen() { return NewEvent::EventView::Instance(); }
  static Postcard* Card(int index) {
    NewEvent::EventView* view = Screen();
    // Gives null when the screen does not exist or the index is past the last postcard. Indexes
    // count from 0 and must not be negative.
    if (!view || index >= static_cast<int>(view->AllPostcards().size())) return nullptr;
    return view->AllPostcards()[static_cast<std::size_t>(index)].Get();
  }
  static PostcardLevelItem* Slot(int card, int index) {
    Postcard* postcard = Card(card);
    if (!postcard || index >= static_cast<int>(postcard->allPostcardLevelItems.size())) return nullptr;
    return postcard->allPostcardLevelItems[static_cast<std::size_t>(index)].Get();
  }
  // Marks every slot of `card` but `open` won, as the progress record would after those levels.
  static void WinAllBut(int card, int open) {
    PostcardLevelItem* first = Slot(card, 0);
    ASSERT_NE(first, nullptr);
    // With 6 slots and open 5, slots 0 to 4 are marked won, so that winning the last one completes
    // the postcard.
    for (int i = 0; i < first->CardLevelCount(); ++i)
      if (i != open) EventGameData::Instance().SetPass(kEvent, card, first->CardLevelCount(), i, true);
  }
  // The postcard's picture already in the history, as after its award.
  static void AwardSeen(int card) {
    auto folder = EventAssetBundleMgr::HistoryFolder(kEvent);
    ASSERT_TRUE(folder);
    // The card number counts from 1 here, as history files are named, while Card, Slot and
    // WinAllBut count from 0. The content is no picture; the file only has to be there.
    ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(*folder / std::to_string(card), std::string_view("seen")));
  }
  // Plays slot (card, index) from the event screen's play button and waits for the play screen.
  LevelView* PlaySlot(int card, int index) {
    PostcardLevelItem* item = Slot(card, index);
    if (!item) return nullptr;
    // The slot is selected first because the play button starts whichever slot is selected.
    item->SelectLevel();
    Screen()->OnButtonCilk();
    // The play screen can show before its level is built, so a difference area is awaited too.
    // Code that taps differences would otherwise find none.
    if (!FramesUntil([&] { return views->IsViewShow<LevelView>() && DiffArea(2, 1); })) return nullptr;
    Seconds(0.4f);
    return views->GetView<LevelView>();
  }
  NewEvent::EventLevelEndView* WinAndWaitEndScreen() {
    LevelManager::Instance().Success();
    if (!FramesUntil([&] {
          auto* end = views->GetView<NewEvent::EventLevelEndView>();
          // The order matters: the view and its button are checked for null before their state is
          // read. An empty queue alone is not enough, so one of the two return buttons must also
          // accept taps. Only one of them is in use, depending on whether the postcard was
          // completed.
          return end && end->IsActived() && end->Steps().Count() == 0 && end->_btnOnlyReturn &&
                 (end->_btnOnlyReturn->IsInteractable() || end->_btnReturn->IsInteractable());
        }, 600))
      return nullptr;
    return views->GetView<NewEvent::EventLevelEndView>();
  }

  // Null until StartEvent, which replaces it when called again.
  std::shared_ptr<EventResource> resource;
  std::filesystem::path bundleFile;
};

}  // namespace game::testing
