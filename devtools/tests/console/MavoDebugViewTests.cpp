// [MavoDebugView] the console's standard pages: their order, what the rows read (missing values,
// masked tokens), the account page rebuilt at each opening, the remote page kept live while open,
// and the details dialog's copy.
#include "devtools/console/view/MavoDebugView.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "devtools/console/view/DebuggerViewRoot.h"
#include "devtools/console/view/GlobalVars.h"
#include "devtools/console/view/VDialog.h"
#include "devtools/console/view/VIcon.h"
#include "devtools/console/view/VLabel.h"
#include "engine/ui/Text.h"
#include "devtools/tests/console/ConsoleTest.h"
#include "engine/device/Application.h"
#include "framework/core/account/AnonymousCredential.h"
#include "framework/core/remoteconfig/RemoteConfigManager.h"

namespace mavo::varozu::debugger {
namespace {

namespace fw = mavo::sdk::framework;
using testing::ConsoleTest;
using testing::FakeProxy;

// The base fixture is set up first and torn down last, with the view living in between. The view
// holds the address of the proxy, so the proxy must outlive it.
class MavoDebugViewTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // Longer than eight characters, so its row shows the last four, 6789, behind the stars.
    proxy.pushToken = "push-token-0123456789";
    // The bracketed part of a key becomes a coloured tag on the Remote page. The map sorts the
    // keys, so coins comes before level_interstitial whatever the order written here.
    proxy.remote = {{"level_interstitial [Remote]", "10"}, {"coins [Default]", "50"}};
    view = std::make_unique<MavoDebugView>(&proxy, true);
    root = view->Controller().ViewRoot();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use root without
    // checking it.
    ASSERT_TRUE(root);
  }
  void TearDown() override {
    // root came from this view's controller and must not be used after this.
    view.reset();
    ConsoleTest::TearDown();
  }
  void Open(const std::string& tab) {
    // The parameter type makes the payload a std::string even when a test passes a literal;
    // std::any keeps the exact type it is given.
    GlobalVars::Events::OnUIEvent().Invoke(GlobalVars::Events::EventTabClicked, std::any(tab));
  }
  std::string Content(const std::string& title) {
    UIOptionBaseItemView* row = ShownRow(root, title);
    // A missing row yields a text with its title, so a failed comparison says which row was absent
    // instead of crashing.
    return row ? row->Content() : "<no row " + title + ">";
  }
  // A remote-configuration activation, delivered the way the service delivers one.
  void Activate(std::map<std::string, std::string> values) {
    // The values must change before the fetch completes, or the page would rebuild its rows from
    // the old ones. The fetch goes to the manager and not to the proxy, so proxy.fetches stays as
    // it was.
    proxy.remote = std::move(values);
    auto fetch = fw::core::firebase::remoteconfig::RemoteConfigManager::Instance().ForceFetch();
    ASSERT_TRUE(FramesUntil([&] { return fetch.IsCompleted(); }, 120));
    Frames(2);
  }
  static fw::MavoUser User(const std::string& uid) {
    // The endings 1234 and 9876 are what the tests look for once the tokens are masked.
    return fw::MavoUser(uid, "auth-token-ABCDEFGH1234", "firebase-token-WXYZ9876", 1700000000, "uid2-" + uid);
  }

  FakeProxy proxy;
  std::unique_ptr<MavoDebugView> view;
  DebuggerViewRoot* root = nullptr;
};

TEST_F(MavoDebugViewTest, PagesKeepTheirOrderHoweverOftenAccountAndRemoteAreRebuilt) {
  const std::vector<std::string> order{"Info", "Account", "Ads", "Remote"};
  EXPECT_EQ(view->Controller().TabNames(), order);
  view->ShowOptions();
  // Twenty-five openings in all. A rebuilt page that was appended instead of put back in its place
  // would change the order. Each round ends on Account, hence the current tab expected below.
  for (int round = 0; round < 5; ++round)
    for (const char* tab : {"Account", "Remote", "Info", "Remote", "Account"}) Open(tab);
  EXPECT_EQ(view->Controller().TabNames(), order);
  EXPECT_EQ(view->Controller().CurrentTab(), "Account");
}

TEST_F(MavoDebugViewTest, InfoReadsNotAvailableForMissingValuesAndMasksTheToken) {
  view->ShowOptions();
  // The N/A rows are those whose proxy value is empty; the device id is a field this test leaves
  // unset.
  const std::vector<std::pair<std::string, std::string>> rows{
      {"Mavo SDK", "v-test"},        {"Engine Version", "0.1.0"}, {"Name", "Quorrel"},
      {"Bundle Id", "N/A"},          {"Device ID", "N/A"},        {"Push Token", "****6789"},
      {"Adjust Id", "N/A"},          {"Debug Mode", "false"},     {"Screen size", "1080 x 1920"},
  };
  for (const auto& [title, content] : rows) EXPECT_EQ(Content(title), content) << title;

  // The token's copy button copies what the row shows.
  Click(WidgetButton(ShownRow(root, "Push Token"), "btn_copy"));
  EXPECT_EQ(engine::Application::ClipboardText(), "****6789");

  // The boundary is at eight characters: up to there only stars appear, and from nine on the last
  // four are added. An empty token reads N/A instead of stars.
  const std::vector<std::pair<std::string, std::string>> masks{
      {"", "N/A"}, {"12345678", "****"}, {"123456789", "****6789"}};
  for (const auto& [token, shown] : masks) EXPECT_EQ(MavoDebugView::MaskToken(token), shown) << token;
}

TEST_F(MavoDebugViewTest, TheAccountPageShowsTheSignedInUserFromItsNextOpening) {
  view->ShowOptions();
  Open("Account");
  // Titles are compared with their colour tags, so a changed colour fails here too.
  EXPECT_EQ(ShownTitles(root), (std::vector<std::string>{"<color=#ff8800>No User Logged In</color>"}));

  // Signing in while the page is shown changes nothing until it is opened again.
  proxy.user = User("u-42");
  proxy.credentials = {std::make_shared<fw::AnonymousCredential>("anon-1")};
  EXPECT_EQ(ShownTitles(root).size(), 1u);
  // Goes by way of another page, so that Account is opened afresh and reads the proxy again.
  Open("Info");
  Open("Account");
  EXPECT_EQ(Content("<color=#88ff00>User ID</color>"), "u-42");
  EXPECT_EQ(Content("<color=#88ff00>Is User </color>"), "False");
  EXPECT_EQ(Content("<color=#88ff00>Game Bind Strategy</color>"), "PromptOnConflict");
  EXPECT_EQ(Content("<color=#88ff00>Credentials</color>"), "1 credentials found");
  EXPECT_NE(ShownRow(root, "Anonymous"), nullptr);
  EXPECT_NE(ShownRow(root, "<color=#ff8800>No Discrete Credentials Found</color>"), nullptr);
  // Only the SDK user was set. The Firebase user is a separate optional and still empty.
  EXPECT_EQ(Content("<color=#88ff00>Firebase User Id</color>"), "N/A");

  UIOptionBaseItemView* token = ShownRow(root, "Auth Token");
  ASSERT_TRUE(token);
  EXPECT_EQ(token->Details(), "****1234");
  EXPECT_EQ(token->TitleLabel()->Label()->color, GlobalVars::Colors::Orange) << "header style";
  UIOptionBaseItemView* firebase = ShownRow(root, "Firebase Token");
  ASSERT_TRUE(firebase);
  // The refresh time is unset, so it reads N/A while the token below it is still shown masked.
  EXPECT_EQ(firebase->Details(), "LastRefreshTime: N/A\n\n****9876");
}

TEST_F(MavoDebugViewTest, ADetailsDialogCopiesExactlyItsTextOnOkAndNothingOnCancel) {
  proxy.user = User("u-7");
  // Set before Account is opened, because the page takes its values at that moment.
  proxy.tokenRefreshed = std::chrono::system_clock::from_time_t(1767225600);  // 2026-01-01 00:00:00 UTC
  view->ShowOptions();
  Open("Account");
  UIOptionBaseItemView* firebase = ShownRow(root, "Firebase Token");
  // Evaluated left to right, so a missing row or icon fails here and is not dereferenced.
  ASSERT_TRUE(firebase && firebase->DetailsIcon() && firebase->DetailsIcon()->OnClicked);

  // A known text, so that a Cancel which wrote to the clipboard would be noticed.
  engine::Application::SetClipboardText("before");
  firebase->DetailsIcon()->OnClicked();
  VDialog* dialog = root->Dialog();
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_EQ(dialog->Title(), "Firebase Token Details");
  const std::string text = "LastRefreshTime: 2026-01-01 00:00:00Z\n\n****9876";
  EXPECT_EQ(dialog->Content(), text);
  Click(dialog->CancelButton());
  EXPECT_EQ(engine::Application::ClipboardText(), "before");

  // The token's own dialog: the masked token only, also on the clipboard.
  ShownRow(root, "Auth Token")->DetailsIcon()->OnClicked();
  // The dialog pointer from the first opening is still good: the root shows the second details in
  // the same dialog.
  EXPECT_EQ(dialog->Content(), "****1234");
  Click(dialog->OkButton());
  EXPECT_EQ(engine::Application::ClipboardText(), "****1234");
}

TEST_F(MavoDebugViewTest, TheRemotePageFollowsActivationsOnlyWhileItIsOpen) {
  view->ShowOptions();
  Open("Remote");
  Frames(2);
  EXPECT_TRUE(view->IsListeningToRemoteConfig());
  // The Update row comes first, then the values in key order.
  EXPECT_EQ(ShownTitles(root), (std::vector<std::string>{"Update", "coins <color=#0088AA>[Default]</color>",
                                                         "level_interstitial <color=#88ff00>[Remote]</color>"}));
  Click(WidgetButton(ShownRow(root, "Update"), "button"));
  // The button reaches the proxy, which only counts the call; the rows change with the activation
  // below.
  EXPECT_EQ(proxy.fetches, 1);

  // An update while shown: the rows change in place, a page shorter than before included.
  UIOptionBaseItemView* first = root->DisplayedOptions().front();
  Activate({{"level_interstitial [Remote]", "12"}});
  EXPECT_EQ(root->DisplayedOptions().front(), first);
  ASSERT_EQ(root->DisplayedOptions().size(), 2u);
  EXPECT_EQ(root->DisplayedOptions()[1]->Details(), "12");

  // Account keeps the listening: an update rebuilds the hidden page.
  Open("Account");
  EXPECT_TRUE(view->IsListeningToRemoteConfig());
  Activate({{"a [Remote]", "1"}, {"b [Remote]", "2"}});
  // Update and the two new values make three rows, read from the controller because the screen
  // still shows Account.
  EXPECT_EQ(view->Controller().Rows("Remote")->size(), 3u);
  EXPECT_EQ(ShownTitles(root), (std::vector<std::string>{"<color=#ff8800>No User Logged In</color>"}));

  Open("Info");
  // Unlike Account, the Info page ends the listening.
  EXPECT_FALSE(view->IsListeningToRemoteConfig());
  Open("Remote");
  Frames(2);
  EXPECT_TRUE(view->IsListeningToRemoteConfig());
  view->Controller().HideOptions(true);
  EXPECT_FALSE(view->IsListeningToRemoteConfig()) << "closing the page ends it";
}

}  // namespace
}  // namespace mavo::varozu::debugger
