// [WebViewObject] the in-app web view: a page's readable text from its HTML, only the latest load
// finishing, a page too large shown as a failed load, and nothing heard after the done button.
#include "platform/webview/WebViewObject.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/FileSystem.h"
#include "engine/testing/TempDir.h"

namespace platform::webview {
namespace {

// ReadPage runs here on plain strings, with no engine and no view. In the first case the heading
// repeats the title and so is dropped from the text. The list case has no break at the closing li,
// so its items sit on adjacent lines. In the last case the tag has no closing bracket, so reading
// stops there and the blank before it goes too.
TEST(WebViewObject, APagesTextDropsScriptsAndStylesDecodesEntitiesAndPutsBlocksOnLines) {
  const struct {
    const char* html;
    const char* title;
    const char* text;
  } cases[] = {
      {"<html><head><title>Terms &amp; rules</title><style>p{color:red}</style></head>"
       "<body><h1>Terms &amp; rules</h1><p>Play <b>fair</b>.</p><script>alert('x')</script></body></html>",
       "Terms & rules", "Play fair."},
      {"<body><p>a&lt;b &quot;c&quot; &#39;d&#39;</p><ul><li>One</li><li>Two</li></ul></body>", "",
       "a<b \"c\" 'd'\n\n• One\n• Two"},
      {"<p>first</p>\n\n\n\n<p>   second   line </p>", "", "first\n\nsecond line"},
      {"no markup at all", "", "no markup at all"},
      {"<title>Cut</title><p>an open <b", "Cut", "an open"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    const PageContent page = ReadPage(c.html);
    EXPECT_EQ(page.title, c.title);
    EXPECT_EQ(page.text, c.text);
  }
}

// Each test drives a real view over pages written to a temporary folder, and the listener records
// the status and address of each finished load in order.
class WebViewObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetRegistry::ResetAll();
    engine.SetLockstep(true);  // a frame waits for the page's transfer
    view = engine::GameObject::Create("WebView")->AddComponent<WebViewObject>();
    view->OnPageFinished.push_back([this](int status, const std::string& url) { finished.emplace_back(status, url); });
  }
  void TearDown() override {
    engine.Settle();
    engine::ResetRegistry::ResetAll();
  }
  // Writes the page to disk and returns its file address, a scheme that Allowed accepts, so the
  // tests need no network.
  std::string Page(const std::string& name, const std::string& html) {
    engine::FileSystem::WriteFileAtomic(dir / name, html);
    return "file://" + (dir / name).string();
  }

  engine::Engine engine;
  engine::TempDir dir{"web-view-test"};
  WebViewObject* view = nullptr;
  std::vector<std::pair<int, std::string>> finished;
};

// Both loads start before a frame runs. The second raises the view's generation, so the first
// answer no longer matches and is dropped without reaching the listener.
TEST_F(WebViewObjectTest, OnlyTheLatestLoadFinishesAndATooLargePageIsAFailedLoad) {
  const std::string first = Page("first.html", "<title>First</title>");
  const std::string second = Page("second.html", "<title>Second</title><p>two</p>");
  view->Load(first);
  view->Load(second);
  engine.RunFrames(3, 0.01f);
  EXPECT_EQ(finished, (std::vector<std::pair<int, std::string>>{{200, second}}));
  EXPECT_EQ(view->Title(), "Second");
  EXPECT_EQ(view->PageText(), "two");

  // The title markup adds 18 bytes to exactly 2 MiB of text, which puts the body just over the
  // limit. The check is a strict one, so a body of exactly 2 MiB would still be read.
  const std::string big = Page("big.html", "<title>Big</title>" + std::string(2 * 1024 * 1024, 'x'));
  view->Load(big);
  engine.RunFrames(3, 0.01f);
  // The entry from the second page is still in the list, so the large page adds one more: a failed
  // load is heard too.
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_EQ(finished.back().second, big);
  EXPECT_EQ(view->Title(), "");
  EXPECT_EQ(view->PageText(), "The page could not be loaded. Check your connection.");
}

TEST_F(WebViewObjectTest, AfterTheDoneButtonThePageIsGoneAndItsLoadIsNotHeard) {
  view->Load(Page("page.html", "<title>Page</title>"));
  // Closing comes before any frame has run, so an answer that arrives afterwards finds the
  // generation already raised.
  view->Close();
  engine.RunFrames(3, 0.01f);
  EXPECT_TRUE(finished.empty());
  EXPECT_EQ(engine::FindObject("WebView"), nullptr);
}

}  // namespace
}  // namespace platform::webview
