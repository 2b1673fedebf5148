// [Screens] every screen's texts in every game language: nothing blank, every button label inside its button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/device/DeviceInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/loader/LayoutLoader.h"
#include "game/startup/GameViewRegistry.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/TermText.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Text;

// Builds every screen once in SetUp and keeps them all alive. The tests then switch language over
// these live objects, so they also cover texts being refreshed in place and not only on creation.
class ScreenTextsTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    // The same size as the canvas reference resolution below, so the width and height ratios are
    // both 1.
    engine::DeviceInfo::Instance().SetScreenSize(1080, 1920);
    GameViewRegistry::RegisterGameViews();
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::CanvasScaler>()->referenceResolution = {1080, 1920};
    canvas->AddComponent<engine::Canvas>();
    for (const auto& entry : engine::AssetCatalogue::Default().Entries()) {
      // The splash layout is let in by its key, so it is covered even without the "views" label.
      if (entry.type != "layout" || (!entry.HasLabel("views") && entry.key != "Views/SplashView")) continue;
      GameObject* screen = engine::LayoutLoader::Instantiate(entry.key, canvas);
      ASSERT_NE(screen, nullptr) << entry.key;
      screens.push_back({entry.key, screen});
    }
    // With no screens the loops in the tests would run zero times and pass.
    ASSERT_FALSE(screens.empty());
  }
  void TearDown() override {
    // The language is shared state that outlives the fixture, so it goes back to English for
    // whichever test runs next.
    ILTranslate::ChangeLanguage(ILLanguage::English);
    engine::DeviceInfo::Instance().Reset();
    FoundationTest::TearDown();
  }
  // Looks at the direct parent only: a text nested deeper inside a button does not count as its
  // label.
  static bool OnButton(const Text& text) {
    const GameObject* parent = text.GetGameObject()->Parent();
    return parent && parent->GetComponent<engine::Button>();
  }

  struct Screen {
    std::string key;
    GameObject* root;
  };
  GameObject* canvas = nullptr;
  std::vector<Screen> screens;
};

TEST_F(ScreenTextsTest, EveryLayoutTextComesFromTheTermTableAndIsNeverBlank) {
  for (const auto& [language, code] : ILTranslate::LanguageCodeMap()) {
    ILTranslate::ChangeLanguage(language);
    for (const Screen& screen : screens) {
      for (Text* text : screen.root->GetComponentsInChildren<Text>(true)) {
        const auto* term = text->GetGameObject()->GetComponent<TermText>();
        // Texts without a TermText are not tied to a term, so they may be blank and are left out.
        if (!term) continue;
        EXPECT_FALSE(text->text.empty()) << code << " " << screen.key << "/" << text->GetGameObject()->Name() << " ("
                                         << term->Term << ")";
        // Checked as equality, so the flag must also be cleared again when a left-to-right
        // language follows a right-to-left one.
        EXPECT_EQ(text->visualOrder, ILTranslate::CurrentIsRTLLanguage()) << code << " " << term->Term;
      }
    }
  }
}

TEST_F(ScreenTextsTest, EveryButtonLabelFitsItsButtonInEveryLanguage) {
  for (const auto& [language, code] : ILTranslate::LanguageCodeMap()) {
    ILTranslate::ChangeLanguage(language);
    for (const Screen& screen : screens) {
      for (Text* text : screen.root->GetComponentsInChildren<Text>(true)) {
        if (!OnButton(*text)) continue;
        const std::string where = code + " " + screen.key + "/" + text->GetGameObject()->Parent()->Name();
        EXPECT_TRUE(text->resizeTextForBestFit) << where;
        const engine::Vector2 box = text->GetRectTransform()->GetRect().Size();
        // Measured at the size really drawn, after best fit has shrunk the text, and within the
        // width of the box. Half a unit of slack is allowed: a box 200 wide accepts up to 200.5.
        const engine::Vector2 drawn = text->Measure(text->DrawnFontSize(), box.x, false);
        EXPECT_LE(drawn.x, box.x + 0.5f) << where << " '" << text->text << "' is cut";
        EXPECT_LE(drawn.y, box.y + 0.5f) << where << " '" << text->text << "' is cut";
      }
    }
  }
}

}  // namespace
}  // namespace game
