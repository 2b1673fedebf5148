// [MavoWebview] the page settings' defaults, the frame against the safe area's bottom-right corner,
// the toolbar, waiting for the page and the fade; the web view's pages (https and file only),
// their title and text, and its done button.
#include <gtest/gtest.h>

#include <vector>

#include "engine/device/DeviceInfo.h"
#include "engine/i18n/LocalizationTable.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileSystem.h"
#include "framework/core/webview/MavoWebview.h"
#include "framework/tests/FrameworkTest.h"
#include "platform/webview/WebViewObject.h"

namespace mavo::sdk::framework {
namespace {

using platform::webview::WebViewObject;

// Opens local HTML pages in web views and steps the engine by hand until they have loaded, shown
// or faded, then reads back frame, title, text and transparency. The fixture turns lockstep on and
// writes the page file before a test body runs, as most tests load that file through its address.
// OpenPage is followed by a search of the scene for the view it made, while CreateWebView hands
// the view back directly.
class MavoWebviewTest : public FrameworkTest {
 protected:
  void SetUp() override {
    engine.SetLockstep(true);  // a frame waits for the page's transfer
    page = dataDir.Path() / "page.html";
    // The page holds what the text reader must cope with: an entity in the title, a style and a
    // script whose contents must not appear, bold text inside a sentence, and a list.
    engine::FileSystem::WriteFileAtomic(
        page, "<html><head><title>Privacy &amp; you</title><style>p{}</style></head><body><h1>Privacy</h1>"
              "<p>We keep <b>little</b>.</p><script>x()</script><ul><li>One</li><li>Two</li></ul></body></html>");
  }
  std::string Url() const { return "file://" + page.string(); }
  std::vector<WebViewObject*> Views() {
    std::vector<WebViewObject*> views;
    // The name keeps other web views out, and the second check keeps an object already marked as
    // destroyed from counting as open.
    for (WebViewObject* view : engine.Scenes().FindObjectsOfType<WebViewObject>())
      if (view->GetGameObject()->Name() == MavoWebview::ObjectName && !view->GetGameObject()->IsDestroyed())
        views.push_back(view);
    return views;
  }
  std::filesystem::path page;
};

TEST_F(MavoWebviewTest, APageSettingFillsWhatIsNotGiven) {
  // The safe area's missing sizes fall back to the screen's 1080 by 2400, and the missing fade to
  // 0.35 seconds.
  const MavoWebview::PageSetting given(1080, 2400, std::nullopt, std::nullopt, std::nullopt, false, false);
  EXPECT_EQ(given.SafeAreaWidth, 1080);
  EXPECT_EQ(given.SafeAreaHeight, 2400);
  EXPECT_FLOAT_EQ(given.FadeDuration, 0.35f);
  EXPECT_TRUE(given.IsFadeIn());
  EXPECT_FALSE(MavoWebview::PageSetting(1, 1, 1, 1, 0.0f, true, true).IsFadeIn());

  engine::DeviceInfo::Instance().SetScreenSize(1080, 2400);
  // The safe area is 150 lower than the screen, so the defaults show whether its height was read
  // from the device or copied from the screen.
  engine::DeviceInfo::Instance().SetSafeArea({0, 60, 1080, 2250});
  const auto defaults = MavoWebview::PageSetting::CreateDefault();
  EXPECT_EQ(defaults.ScreenWidth, 1080);
  EXPECT_EQ(defaults.ScreenHeight, 2400);
  EXPECT_EQ(defaults.SafeAreaHeight, 2250);
  EXPECT_TRUE(defaults.ShowToolbar && defaults.WaitForReady);
}

TEST_F(MavoWebviewTest, TheFrameHasTheSafeAreasSizeAgainstTheBottomRightCorner) {
  struct Case {
    MavoWebview::PageSetting setting;
    engine::Vector2 pos, size;
  };
  // The position is the screen's size less the frame's, but not below 0: 1080 - 1000 = 80 and 2400
  // - 2250 = 150. In the last row 720 - 800 would be -80, so it stays at 0 while the frame keeps
  // its full 800.
  const Case cases[] = {
      {{1080, 1920, std::nullopt, std::nullopt, 0.0f, false, false}, {0, 0}, {1080, 1920}},
      {{1080, 2400, 1000.0f, 2250.0f, 0.0f, false, false}, {80, 150}, {1000, 2250}},
      {{720, 1280, 800.0f, 1300.0f, 0.0f, false, false}, {0, 0}, {800, 1300}},
  };
  for (const Case& c : cases) {
    WebViewObject* view = MavoWebview::CreateWebView(c.setting);
    EXPECT_EQ(view->FramePosition(), c.pos);
    EXPECT_EQ(view->FrameSize(), c.size);
    EXPECT_TRUE(view->InteractionEnabled());
  }
  EXPECT_EQ(Views().size(), 3u) << "every call makes its own object";
}

TEST_F(MavoWebviewTest, WithoutASettingTheToolbarShowsAndThePageFadesInOnceLoaded) {
  MavoWebview::OpenPage(Url());
  ASSERT_EQ(Views().size(), 1u);
  WebViewObject* view = Views()[0];
  EXPECT_TRUE(view->ToolbarShown());
  EXPECT_TRUE(view->NavigationButtonsShown());
  EXPECT_EQ(view->DoneButtonText(), " X ");
  EXPECT_FALSE(view->IsShowing()) << "waits for the page";
  // The number of frames a load takes is left open; the limit of ten ends the loop if the page
  // never shows.
  for (int i = 0; i < 10 && !view->IsShowing(); ++i) engine.Step(0.01f);
  ASSERT_TRUE(view->IsShowing());
  EXPECT_EQ(view->Title(), "Privacy & you");
  EXPECT_EQ(view->PageText(), "Privacy\n\nWe keep little.\n\n• One\n• Two");
  // Half of the 0.35 second fade gives 0.5. The tolerance of 0.06 leaves room for about two
  // earlier steps of 0.01, each worth some 0.029.
  engine.Step(0.175f);
  EXPECT_NEAR(view->Alpha(), 0.5f, 0.06f);
  // The steps now add up to more than 0.35 seconds, and the value has to stop at 1 and not run
  // past it.
  engine.Step(0.2f);
  EXPECT_FLOAT_EQ(view->Alpha(), 1.0f);

  view->Close();
  // A frame passes before the views are counted, so the object need not be gone as soon as Close
  // returns.
  engine.Step(0.01f);
  EXPECT_TRUE(Views().empty()) << "the done button closes the page";
}

TEST_F(MavoWebviewTest, AZeroFadeShowsAtOnceAndOnlyHttpsAndFilePagesOpen) {
  // No frame is stepped after this call, so the view must be showing, with the refusal as its
  // text, by the time OpenPage returns.
  MavoWebview::OpenPage("http://127.0.0.1/page", MavoWebview::PageSetting(1080, 1920, {}, {}, 0.0f, false, false));
  WebViewObject* view = Views().at(0);
  EXPECT_TRUE(view->IsShowing());
  EXPECT_FLOAT_EQ(view->Alpha(), 1.0f);
  EXPECT_FALSE(view->ToolbarShown());
  EXPECT_EQ(view->PageText(), "This page can't be opened.");

  MavoWebview::OpenPage("file:///no/such/page.html", MavoWebview::PageSetting(1080, 1920, {}, {}, 0.0f, true, true));
  // The first view is still open, so taking the second entry counts on the search listing views in
  // the order they were made.
  WebViewObject* missing = Views().at(1);
  // This view waits for its page; if a failed load did not count as finished, it would stay hidden
  // for good.
  for (int i = 0; i < 10 && !missing->IsShowing(); ++i) engine.Step(0.01f);
  EXPECT_TRUE(missing->IsShowing()) << "a failed load finishes too, with what went wrong";
  EXPECT_EQ(missing->PageText(), "The page could not be loaded. Check your connection.");
}

TEST_F(MavoWebviewTest, BackAndForwardWalkThePagesOpened) {
  const auto second = dataDir.Path() / "second.html";
  engine::FileSystem::WriteFileAtomic(second, "<title>Second</title><p>two</p>");
  MavoWebview::OpenPage(Url(), MavoWebview::PageSetting(1080, 1920, {}, {}, 0.0f, true, false));
  WebViewObject* view = Views().at(0);
  // The second load follows with no frame in between, yet the first page must still be in the
  // history for GoBack to reach it.
  view->Load("file://" + second.string());
  engine.RunFrames(3, 0.01f);
  EXPECT_EQ(view->Title(), "Second");
  view->GoBack();
  engine.RunFrames(3, 0.01f);
  EXPECT_EQ(view->Title(), "Privacy & you");
  view->GoForward();
  engine.RunFrames(3, 0.01f);
  EXPECT_EQ(view->Title(), "Second");
}

TEST_F(MavoWebviewTest, AFilePageOpensInItsTranslationForTheCurrentLanguage) {
  engine::LocalizationTable& table = engine::LocalizationTable::Instance();
  const std::string languages = R"json({"languages": [{"name": "English", "code": "en"},
      {"name": "Japanese", "code": "ja"}, {"name": "French (Canada)", "code": "fr-CA"},
      {"name": "French (France)", "code": "fr-FR"}, {"name": "German", "code": "de-DE"}], "terms": {}})json";
  ASSERT_TRUE(table.LoadFromJson(languages));
  // Translations lie in folders beside the page, named by a full code or by the language alone.
  // English and German get none.
  for (const char* folder : {"ja", "fr", "fr-CA"}) {
    std::filesystem::create_directories(dataDir.Path() / folder);
    engine::FileSystem::WriteFileAtomic(dataDir.Path() / folder / "page.html",
                                        std::string("<title>") + folder + "</title><p>text</p>");
  }
  struct Case {
    const char* language;
    const char* title;
  };
  // The full code is tried first and then its language part: fr-CA has its own folder, fr-FR falls
  // back to "fr", and de-DE finds neither.
  const Case cases[] = {
      {"Japanese", "ja"},
      {"French (Canada)", "fr-CA"},  // its own translation before the language's
      {"French (France)", "fr"},
      {"German", "Privacy & you"},  // no translation: the page as given
      {"English", "Privacy & you"},
  };
  for (const Case& c : cases) {
    // Set before the view loads, so that each row's page is picked under that row's language;
    // every row also gets a fresh view with no earlier page in it.
    table.SetCurrentLanguage(c.language);
    WebViewObject* view = MavoWebview::CreateWebView(MavoWebview::PageSetting(1080, 1920, {}, {}, 0.0f, true, false));
    view->Load(Url());
    engine.RunFrames(4, 0.01f);
    EXPECT_EQ(view->Title(), c.title) << c.language;
    EXPECT_EQ(view->Url(), Url()) << "the address stays the one asked for";
  }
}

}  // namespace
}  // namespace mavo::sdk::framework
