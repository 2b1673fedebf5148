// [Collections] the running event's bundle and the event history: assets by name loaded once and
// answered in order, history copies never overwritten, the bundle folder pruned to the running
// event's bundles by each first copy, and the history read back.
#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/TextAsset.h"
#include "engine/media/Texture.h"
#include "engine/storage/FileSystem.h"
#include "game/collections/EventAssetBundleMgr.h"
#include "game/collections/HistoryEventAssetMgr.h"
#include "game/tests/collections/EventFixture.h"

namespace game {
namespace {

// Keeps three places apart: bundles opened by a test under "open", files in the manager's bundle
// folder that pruning may delete, and the history copies under "HistoryEventRes".
class EventAssetBundleMgrTest : public testing::EventTest {
 protected:
  std::shared_ptr<engine::AssetBundle> Open(const std::string& name) {
    const auto file = dir.Path() / "open" / (name + ".ab");
    engine::FileSystem::CreateDirectories(file.parent_path());
    EXPECT_TRUE(engine::FileSystem::WriteFileAtomic(file, EventBundle(name)));
    return engine::AssetBundle::LoadFromFile(file);
  }
  std::filesystem::path BundleFile(const std::string& file) const { return EventAssetBundleMgr::BundleFolder() / file; }
  // Returns void because the ASSERT macros leave the function with a bare return. The content is
  // no real bundle; the pruning tests just ask whether the file exists.
  void PutBundleFile(const std::string& file) {
    ASSERT_TRUE(engine::FileSystem::CreateDirectories(BundleFile(file).parent_path()));
    ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(BundleFile(file), std::string_view("bundle")));
  }
  // Spells the history path out by hand instead of asking the manager, so a change of the folder
  // layout makes these tests fail. The file has no extension, even when it holds a PNG.
  std::filesystem::path History(const std::string& event, const std::string& file) const {
    return dir.Path() / "HistoryEventRes" / event / file;
  }
  bool Frames(const std::function<bool()>& done) { return Run(done, 2); }
};

TEST_F(EventAssetBundleMgrTest, AnAssetIsLoadedOnceAndAnsweredFromMemoryAfter) {
  std::vector<std::string> answers;
  // This request comes before a bundle is set. It is dropped rather than queued: setting the
  // spring bundle below must not answer it, which is why `answers` is still empty at the end.
  EventAssetBundleMgr::GetRunEventsAsset<engine::TextAsset>("il_data", [&](auto) { answers.push_back("before"); });
  EXPECT_EQ(EventAssetBundleMgr::RunEventAssetBundleAsset(), nullptr);

  std::shared_ptr<engine::TextAsset> first;
  EventAssetBundleMgr::SetRunEventsAsset<engine::TextAsset>("spring", Open("spring"), "il_data",
                                                            [&](auto text) { first = text; });
  EXPECT_EQ(first, nullptr) << "loaded in a later frame";
  ASSERT_TRUE(Frames([&] { return first != nullptr; }));
  EXPECT_NE(first->Text().find("spring days"), std::string::npos);

  std::shared_ptr<engine::TextAsset> second;
  EventAssetBundleMgr::GetRunEventsAsset<engine::TextAsset>("il_data", [&](auto text) { second = text; });
  // Compares the pointers, not the text: the second request must return the very same object, and
  // does so before the call returns, without a frame being stepped.
  EXPECT_EQ(second, first) << "answered at once, from memory";
  EXPECT_TRUE(answers.empty()) << "a request without a running bundle is never answered";
}

TEST_F(EventAssetBundleMgrTest, PicturesComeAsTexturesAndAMissingAssetAsNull) {
  // The empty callback is allowed and makes "spring" the running bundle without waiting for its
  // text.
  EventAssetBundleMgr::SetRunEventsAsset<engine::TextAsset>("spring", Open("spring"), "il_data", {});
  std::vector<std::string> order;
  std::shared_ptr<engine::Texture> card;
  bool missingAnswered = false;
  EventAssetBundleMgr::GetRunEventsAsset<engine::Texture>("2", [&](auto texture) {
    card = texture;
    order.push_back("2");
  });
  // The bundle built by the fixture has the pictures 1, 2, 3 and "guide", so "4" is missing. Its
  // callback must still run, with null, and after the one for "2", or a caller waiting for it
  // would hang.
  EventAssetBundleMgr::GetRunEventsAsset<engine::Texture>("4", [&](auto texture) {
    missingAnswered = texture == nullptr;
    order.push_back("4");
  });
  ASSERT_TRUE(Frames([&] { return order.size() == 2; }));
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->Width(), 8);
  EXPECT_TRUE(missingAnswered);
  EXPECT_EQ(order, (std::vector<std::string>{"2", "4"}));
}

TEST_F(EventAssetBundleMgrTest, AHistoryFileIsNeverOverwrittenAndItsCopyDoesNotPrune) {
  PutBundleFile("spring_generation_1.ab");
  const PostcardEvent winter = Event("winter");
  ASSERT_TRUE(engine::FileSystem::CreateDirectories(History("winter", "2").parent_path()));
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(History("winter", "2"), std::string_view("old")));
  EXPECT_TRUE(EventAssetBundleMgr::HasCopyPostcardEventRes(winter, "2"));
  engine::Texture picture(4, 4);
  EventAssetBundleMgr::CopySpriteFileToHistoryEventRes(winter, picture, "2");
  // The condition is never true, so this runs the full 2 seconds and gives a wrongly started copy
  // time to land before the old text is checked.
  Frames([] { return false; });
  EXPECT_EQ(*engine::FileSystem::ReadText(History("winter", "2")), "old");
  // Pruning belongs to the first copy of a file. Here the history file already existed, so even
  // another event's bundle stays.
  EXPECT_TRUE(engine::FileSystem::Exists(BundleFile("spring_generation_1.ab"))) << "no pruning";
}

TEST_F(EventAssetBundleMgrTest, TheFirstCopyOfANewEventPrunesOtherEventsBundles) {
  PutBundleFile("spring_generation_1.ab");
  PutBundleFile("winter_generation_2.ab");
  PutBundleFile("winter_generation_3.ab");
  // "winter_sale" begins with "winter" but is a different event, so matching on the start of the
  // name alone would wrongly keep this file.
  PutBundleFile("winter_sale_generation_4.ab");
  // This one sits in a subfolder and has "winter" at the end of its name. It must go as well, so
  // pruning reaches below the top folder and does not search for the name anywhere in the file
  // name.
  PutBundleFile("old/spring_winter.ab");
  const PostcardEvent winter = Event("winter");
  engine::Texture picture(4, 4);
  picture.Fill(engine::Color{0, 0, 1, 1});
  EventAssetBundleMgr::CopySpriteFileToHistoryEventRes(winter, picture, "1");
  // Checked with no frame in between, so the pruning is finished when the copy call returns. The
  // picture itself is written later, which is why its file is waited for further down.
  EXPECT_FALSE(engine::FileSystem::Exists(BundleFile("spring_generation_1.ab")));
  EXPECT_TRUE(engine::FileSystem::Exists(BundleFile("winter_generation_2.ab")));
  EXPECT_TRUE(engine::FileSystem::Exists(BundleFile("winter_generation_3.ab"))) << "its other generations stay";
  EXPECT_FALSE(engine::FileSystem::Exists(BundleFile("winter_sale_generation_4.ab"))) << "another event, whatever its name holds";
  EXPECT_FALSE(engine::FileSystem::Exists(BundleFile("old/spring_winter.ab")));
  ASSERT_TRUE(Frames([&] { return engine::FileSystem::IsFile(History("winter", "1")); }));

  std::shared_ptr<engine::Sprite> sprite;
  bool answered = false;
  HistoryEventAssetMgr::GetSprite("winter", "1", [&](auto s) {
    sprite = s;
    answered = true;
  });
  ASSERT_TRUE(Frames([&] { return answered; }));
  ASSERT_NE(sprite, nullptr) << "the copy is a PNG";
  answered = false;
  // No file "3" was copied. The callback then runs before GetSprite returns, with null, so callers
  // must be ready for an answer during the call itself.
  HistoryEventAssetMgr::GetSprite("winter", "3", [&](auto s) {
    answered = true;
    sprite = s;
  });
  EXPECT_TRUE(answered);
  EXPECT_EQ(sprite, nullptr);
}

TEST_F(EventAssetBundleMgrTest, AHistoryTextIsLookedForUntilItExistsThenKept) {
  // The empty answer for a missing file must not be remembered, or the text copied on the next
  // line would never be found in this process.
  EXPECT_EQ(HistoryEventAssetMgr::GetString("spring", "il_data"), "");
  EventAssetBundleMgr::CopySpriteFileToHistoryEventRes(Event("spring"), std::string_view(R"({"en": "Spring"})"), "il_data");
  EXPECT_EQ(HistoryEventAssetMgr::GetString("spring", "il_data"), R"({"en": "Spring"})");
  // Changing the file behind the manager's back shows that a text once found comes from memory and
  // is not read again.
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(History("spring", "il_data"), std::string_view("changed")));
  EXPECT_EQ(HistoryEventAssetMgr::GetString("spring", "il_data"), R"({"en": "Spring"})") << "kept for the process";
  EXPECT_EQ(HistoryEventAssetMgr::GetString("../spring", "il_data"), "");
  // An event name with a slash gives no history folder at all, so callers have to check the result
  // before using it.
  EXPECT_FALSE(EventAssetBundleMgr::HistoryFolder("a/b"));
}

}  // namespace
}  // namespace game
