// [EventAwardCardItem] a showcase card read back from the event history: its title in the
// current language (the layout's title kept when the history's is unreadable), the completion
// date, and the picture that replaces the spinner (which keeps turning without one).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/FileSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/collections/EventAssetBundleMgr.h"
#include "game/collections/EventGameData.h"
#include "game/collections/EventResource.h"
#include "game/collections/views/EventAwardCardItem.h"
#include "game/foundation/RotateSelf.h"
#include "game/tests/collections/EventFixture.h"

namespace game {
namespace {

// Each test writes the history first, then builds a card by hand, calls Init and runs frames while
// the picture loads. PutPicture puts a picture into the event's history folder, and the date comes
// from the shared EventGameData records. MakeCard leaves the parts in a state that Init has to
// change, so an Init that did nothing would fail the checks. The second test destroys the card
// right after Init to let the load outlive it.
class EventAwardCardItemTest : public testing::EventTest {
 protected:
  // The card as the showcase's layout holds it: picture, title, date and spinner.
  NewEvent::EventAwardCardItem* MakeCard() {
    engine::GameObject* root = engine::GameObject::Create("EventAwardCardItem");
    auto* item = root->AddComponent<NewEvent::EventAwardCardItem>();
    engine::Image* picture = engine::GameObject::Create("Image", root)->AddComponent<engine::Image>();
    // Dark grey, so that the later check for white shows that Init or the load reset the tint.
    picture->color = {0.2f, 0.2f, 0.2f, 1};
    picture->GetGameObject()->SetActive(false);
    engine::Text* title = engine::GameObject::Create("EventName", root)->AddComponent<engine::Text>();
    // The two unreadable-title cases expect to find this text still in place, so it must match the
    // table's "Event".
    title->text = "Event";
    title->SetEnabled(false);
    engine::Text* date = engine::GameObject::Create("GetTime", root)->AddComponent<engine::Text>();
    date->SetEnabled(false);
    auto* spinner = engine::GameObject::Create("Loading", root)->AddComponent<RotateSelf>();
    spinner->GetGameObject()->SetActive(false);
    item->image = engine::Ref<engine::Image>(picture);
    item->eventNameText = engine::Ref<engine::Text>(title);
    item->getTimeText = engine::Ref<engine::Text>(date);
    item->rotateSelf = engine::Ref<RotateSelf>(spinner);
    return item;
  }
  void PutPicture(const std::string& event, int card) {
    engine::Texture picture(8, 6);
    picture.Fill(engine::Color{0.3f, 0.6f, 0.9f, 1});
    EventAssetBundleMgr::CopySpriteFileToHistoryEventRes(Event(event), picture, std::to_string(card));
    auto folder = EventAssetBundleMgr::HistoryFolder(event);
    ASSERT_TRUE(folder);
    // The copy may still be under way when the call returns. Waiting for the file keeps a slow
    // write from looking like a missing picture.
    ASSERT_TRUE(Run([&] { return engine::FileSystem::IsFile(*folder / std::to_string(card)); }, 2));
  }
};

TEST_F(EventAwardCardItemTest, TitleDateAndPictureComeFromTheHistoryOrLeaveTheirPlaceholders) {
  struct Case {
    const char* name;
    std::optional<std::string> ilData;  // none: the history has no title file
    const char* getTime;                // "" : the card has no completion entry
    bool picture;
    const char* title;
    bool titleError;
  };
  const Case cases[] = {
      {"everything", R"({"en": "Winter days", "ja": "冬"})", "2024.1.5", true, "Winter days", false},
      {"unreadable title", "not a title", "2024.2.9", true, "Event", true},
      {"no title file", std::nullopt, "", true, "Event", true},
      {"no date, no picture", R"({"en": "Winter days"})", "", false, "Winter days", false},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A name of its own for each case, winter0 to winter3, keeps one case's files and records out
    // of the next.
    const std::string event = "winter" + std::to_string(index++);
    const int card = 2;
    if (c.ilData)
      EventAssetBundleMgr::CopySpriteFileToHistoryEventRes(Event(event), std::string_view(*c.ilData),
                                                           EventResource::IlDataFileName);
    if (c.picture) PutPicture(event, card);
    auto& records = EventGameData::Instance().eventPostcardCollectionInformation[event];
    // Another card's entry comes first on purpose. Code that took the first record instead of
    // looking for card 2 would show 2023.12.1.
    records.push_back({1, "2023.12.1"});
    // An empty getTime adds no record, and the same empty string is then the text expected on the
    // card.
    if (*c.getTime) records.push_back({card, c.getTime});

    // Capturing starts after the history is arranged, so messages from the setup cannot count as
    // the card's own.
    engine::LogCapture log;
    NewEvent::EventAwardCardItem* item = MakeCard();
    item->Init(event, card);
    EXPECT_EQ(item->eventName, event);
    EXPECT_EQ(item->card, card);
    EXPECT_TRUE(item->eventNameText->Enabled());
    EXPECT_TRUE(item->getTimeText->Enabled());
    EXPECT_TRUE(item->image->GetGameObject()->ActiveSelf());
    EXPECT_EQ(item->eventNameText->text, c.title);
    // Compared as two booleans, so a readable title that logs the error fails as much as an
    // unreadable one that stays silent.
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "il_data"), c.titleError);
    EXPECT_EQ(item->getTimeText->text, c.getTime) << "not another card's date";

    engine::GameObject* spinner = item->rotateSelf->GetGameObject();
    EXPECT_TRUE(spinner->ActiveSelf()) << "turning while the picture loads";
    // The result is left unused: with a picture this ends once the sprite is set, without one it
    // runs to its limit and the checks below decide.
    Run([&] { return item->image->sprite != nullptr; }, 1);
    Run([] { return false; }, 0.05);  // a destroyed object goes at the frame's end
    if (c.picture) {
      EXPECT_NE(item->image->sprite, nullptr);
      // The Ref is asked again here, because the spinner pointer taken earlier may name a
      // destroyed object by now.
      EXPECT_EQ(item->rotateSelf.Get(), nullptr) << "the spinner is gone";
    } else {
      EXPECT_EQ(item->image->sprite, nullptr);
      ASSERT_NE(item->rotateSelf.Get(), nullptr);
      EXPECT_TRUE(item->rotateSelf->GetGameObject()->ActiveSelf()) << "a missing picture leaves it turning";
    }
    // Holds in the case without a picture too: the layout's grey goes whether or not a sprite
    // arrives.
    EXPECT_EQ(item->image->color, engine::Color::White());
    engine::Destroy(item->GetGameObject());
  }
}

TEST_F(EventAwardCardItemTest, APictureArrivingAfterTheCardIsGoneTouchesNothing) {
  // The file has to exist before Init, otherwise there would be no picture to arrive late.
  PutPicture("winter", 3);
  NewEvent::EventAwardCardItem* item = MakeCard();
  item->Init("winter", 3);
  // No frame runs between Init and this call, so the card goes before the test gives the load a
  // chance to deliver. The item pointer must not be used from here on.
  engine::Destroy(item->GetGameObject());
  // The condition is never true, so the whole 0.5 is run and a late picture has time to come in.
  Run([] { return false; }, 0.5);
  SUCCEED() << "no use of the destroyed card (ASan)";
}

}  // namespace
}  // namespace game
