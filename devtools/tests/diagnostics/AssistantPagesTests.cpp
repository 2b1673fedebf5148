// [AssistantPages] the panel as a developer sees it: the packaged shell over the game, scaled to
// its panel, with toasts; and the app property, account and remote config pages over providers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devtools/diagnostics/AssistantAccountPage.h"
#include "devtools/diagnostics/AssistantAppPropertyPage.h"
#include "devtools/diagnostics/AssistantManager.h"
#include "devtools/diagnostics/AssistantRemoteConfigPage.h"
#include "devtools/diagnostics/AssistantUidocumentHost.h"
#include "engine/ui/elements/ElementPanel.h"
#include "framework/core/settings/MavoSettings.h"
#include "framework/tests/FrameworkTest.h"

namespace devtools {
namespace {

using namespace engine::elements;
using engine::Rect;
namespace storage = mavo::sdk::framework::storage;

// Runs the assistant panel over two in-memory providers and reads the result back as label texts.
// The fixture turns debug mode on and registers both fakes before a test starts the manager, so a
// test fills the fakes first, calls Start, then Open with an entry id, and steps frames until the
// page has drawn. Clicks go to real buttons in the element tree, and the fakes' flags decide
// whether the work behind them succeeds. Layout arithmetic and secret masking are also checked by
// direct calls.
class FakeAppProperties : public AssistantAppPropertyProvider {
 public:
  std::vector<AssistantAppPropertyItem> items;
  bool failDelete = false;
  engine::Task<std::vector<AssistantAppPropertyItem>> LoadAllAsync() override { co_return items; }
  engine::Task<void> DeleteAsync(const AssistantAppPropertyItem* item) override {
    // The throw comes before the erase, so a refused delete leaves items untouched. As the
    // function is a coroutine, the exception goes to the task's promise instead of leaving the
    // call itself.
    if (failDelete) throw std::runtime_error("store refused");
    // Matches on Key alone, so all items sharing that key would go, whatever their scope or group.
    std::erase_if(items, [&](const auto& i) { return i.Key == item->Key; });
    co_return;
  }
};

class FakeRemoteConfig : public AssistantRemoteConfigProvider {
 public:
  std::vector<AssistantRemoteConfigItem> items;
  // Decides only what FetchAsync reports; a fetch leaves items as they are.
  bool fetchOk = true;
  engine::Task<std::vector<AssistantRemoteConfigItem>> LoadAllAsync() override { co_return items; }
  engine::Task<bool> FetchAsync() override { co_return fetchOk; }
};

class AssistantPagesTest : public mavo::sdk::framework::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    mavo::sdk::framework::MavoSettings::Instance().DebugMode.Set(true);
    manager = std::make_unique<AssistantManager>();
    // The fixture keeps its own shared pointers to the fakes, so a test can still change items or
    // flags after the manager has started.
    manager->Providers().Register<AssistantAppPropertyProvider>(properties);
    manager->Providers().Register<AssistantRemoteConfigProvider>(remote);
  }
  void TearDown() override {
    manager.reset();
    FrameworkTest::TearDown();
  }
  // Kept apart from SetUp so that a test can fill the providers before the manager initializes.
  void Start() {
    manager->Initialize();
    Frames(5);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0f / 60);
  }
  // Needs Start first. The toolbox is shown before the entry is opened, and 40 frames at 1/60 s
  // give the window about 0.67 s to settle.
  void Open(const std::string& id) {
    manager->Gate()->GateViewModel().ShowToolbox();
    manager->Gate()->ToolboxViewModel().OpenEntry(manager->Registry().GetEntry(id));
    Frames(40);  // past the window's slide
  }
  // Valid only while a host exists: Current() is null once debug mode has been turned off, so
  // check it before calling this.
  ElementPanel& Panel() { return *AssistantUidocumentHost::Current()->Panel(); }
  // Returns texts in query order, which lets tests compare whole lists. Elements with the class
  // that are not labels are skipped, and no match gives an empty list.
  std::vector<std::string> Texts(const std::string& className) {
    std::vector<std::string> texts;
    for (auto* e : Panel().root().QueryByClass(className))
      if (auto* l = dynamic_cast<Label*>(e)) texts.push_back(l->text.str());
    return texts;
  }

  std::shared_ptr<FakeAppProperties> properties = std::make_shared<FakeAppProperties>();
  std::shared_ptr<FakeRemoteConfig> remote = std::make_shared<FakeRemoteConfig>();
  std::unique_ptr<AssistantManager> manager;
};

TEST_F(AssistantPagesTest, TheShellScalesWithItsPanelAndKeepsOnlyTheLatestToast) {
  // The layout rule: a panel of twice the reference size doubles every inset and size.
  const struct {
    Rect panel;
    Rect toolbox;
  } cases[] = {
      {{0, 0, 270, 540}, {5, 335, 260, 200}},
      {{0, 0, 540, 1080}, {10, 670, 520, 400}},
  };
  // The scale is panel width over 270. At 540 it is 2: the inset 5 becomes 10, the width 540 - 2 *
  // 10 = 520, the height 200 * 2 = 400, and the top 1080 - 10 - 400 = 670.
  for (const auto& c : cases) {
    Rect r;
    ASSERT_TRUE(AssistantMetrics::TryResolvePanelLayoutRect(c.panel, c.panel, 5, 270, 200,
                                                            AssistantPanelAnchor::DockedBottom, r));
    EXPECT_EQ(r, c.toolbox) << c.panel.width;
  }
  // Narrower than the toolbox: as wide as the safe area less twice the scaled inset.
  Rect narrow;
  ASSERT_TRUE(AssistantMetrics::TryResolvePanelLayoutRect({0, 0, 200, 540}, {0, 0, 200, 540}, 5, 270, 200,
                                                          AssistantPanelAnchor::DockedBottom, narrow));
  // The scale 200 / 270 is about 0.741, so the inset is about 3.70 and the width about 192.59; the
  // fraction is inexact, hence a tolerance.
  EXPECT_NEAR(narrow.width, 200 - 2 * 5 * (200.0f / 270), 1e-3);
  Rect none;
  // An empty safe area leaves nothing to place the toolbox in, so the call reports failure.
  EXPECT_FALSE(AssistantMetrics::TryResolvePanelLayoutRect({0, 0, 270, 540}, {}, 5, 270, 200,
                                                           AssistantPanelAnchor::Centered, none));

  Start();
  ASSERT_NE(AssistantUidocumentHost::Current(), nullptr);
  auto* button = Panel().root().Q<Button>("button_floating_entry");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(Panel().root().Q<Label>("label_floating_version")->text, "v26.6.4");
  EXPECT_NE(button->resolvedStyle().display, DisplayStyle::None);

  AssistantUidocumentHost::ShowToast("first", AssistantToastKind::Info, 2);
  Frames(30);
  AssistantUidocumentHost::ShowToast("second", AssistantToastKind::Success, 1);
  EXPECT_EQ(Texts("assistant-toast-message"), (std::vector<std::string>{"second"}));
  Frames(45);  // past the first one's two seconds: the second is still there
  EXPECT_EQ(Texts("assistant-toast-message"), (std::vector<std::string>{"second"}));
  // The second toast is now 75 frames, or 1.25 s, old and past its 1 s. Only 1.75 s have gone
  // since the first was shown with 2 s, so an empty list also proves the first was replaced, not
  // merely covered.
  Frames(30);
  EXPECT_TRUE(Texts("assistant-toast-message").empty());

  // Debug mode off takes the whole panel away.
  mavo::sdk::framework::MavoSettings::Instance().DebugMode.Set(false);
  Frames(2);
  EXPECT_EQ(AssistantUidocumentHost::Current(), nullptr);
}

TEST_F(AssistantPagesTest, AppPropertiesShowTheirDefaultsAndAFailedDeleteKeepsTheList) {
  auto shared = AssistantAppPropertyItem::From(storage::PropertyKey::DeviceScopeGeneral("did", "", ""), "d-1", 1700000000000);
  // The last argument is the update time; 0 reads as "updated unknown". Each item yields four
  // metadata labels in the order scope, usage, group, tag, so the second item's start at index 4.
  auto plain = AssistantAppPropertyItem::From(storage::PropertyKey::General("music", "audio"), "1", 0);
  properties->items = {shared, plain};
  properties->failDelete = true;
  Start();
  Open("appProperty");
  EXPECT_EQ(Texts("assistant-feature-app-property-metadata-label"),
            (std::vector<std::string>{"scope: device", "usage: general", "group: default", "tag: none",
                                      "scope: isolation", "usage: general", "group: mavo", "tag: audio"}));
  EXPECT_EQ(Texts("assistant-feature-app-property-updated-at")[1], "updated unknown");

  auto deletes = Panel().root().QueryByClass("assistant-feature-app-property-delete-button");
  ASSERT_EQ(deletes.size(), 2u);
  static_cast<Button*>(deletes[0])->Click();
  Frames(3);
  EXPECT_EQ(Texts("assistant-feature-app-property-key"), (std::vector<std::string>{"did", "music"}));
  EXPECT_EQ(Texts("assistant-toast-message"), (std::vector<std::string>{"[did] delete failed"}));

  properties->failDelete = false;
  // The button is looked up again because the pointers in deletes were taken before the first
  // delete ran, and the rows may have been rebuilt since.
  static_cast<Button*>(Panel().root().QueryByClass("assistant-feature-app-property-delete-button")[0])->Click();
  Frames(3);
  EXPECT_EQ(Texts("assistant-feature-app-property-key"), (std::vector<std::string>{"music"}));
}

TEST_F(AssistantPagesTest, RemoteConfigNeverFetchedReadsUnknownAndAFetchSaysHowItWent) {
  // With no fetch time an item reads "fetch unknown", whether its value is remote or a default.
  remote->items = {{"a_key", "1", AssistantRemoteConfigSource::Remote, std::nullopt},
                   {"b_key", "x", AssistantRemoteConfigSource::Default, std::nullopt}};
  Start();
  Open("remoteConfig");
  EXPECT_EQ(Texts("assistant-feature-remote-config-fetch-time"), (std::vector<std::string>{"fetch unknown", "fetch unknown"}));
  EXPECT_EQ(Texts("assistant-feature-remote-config-source-label"), (std::vector<std::string>{"remote", "default"}));
  auto* fetch = Panel().root().Q<Button>("assistant-feature-remote-config-fetch-button");
  ASSERT_NE(fetch, nullptr);
  fetch->Click();
  Frames(2);
  EXPECT_EQ(Texts("assistant-toast-message"), (std::vector<std::string>{"Remote config fetch succeeded."}));
  remote->fetchOk = false;
  fetch->Click();
  Frames(2);
  // The list holds one message, so the failure toast has taken the place of the success toast. The
  // button must also be back to its "Fetch" label after a failed fetch.
  EXPECT_EQ(Texts("assistant-toast-message"), (std::vector<std::string>{"Remote config fetch failed."}));
  EXPECT_EQ(fetch->text, "Fetch");
}

TEST_F(AssistantPagesTest, AnAccountWithoutCredentialsSaysSoAndSecretsShowMasked) {
  Start();
  Open("account");
  const auto values = Texts("assistant-feature-account-value");
  EXPECT_NE(std::find(values.begin(), values.end(), "No credentials found."), values.end());
  EXPECT_NE(std::find(values.begin(), values.end(), "No discrete credentials found."), values.end());
  const struct {
    std::string name, value, shown;
  } cases[] = {
      {"", "abcdefghijklmnop", "abcdefghijklmnop"},
      {"fcm_token", "abcdefghijklmnop", "abcd****mnop"},
      {"push_secret", "short", "****"},
      {"account_saas_user", R"({"uid":"u1","token":"abcdefghijklmnop","firebaseToken":"0123456789ab"})",
       R"({"uid":"u1","token":"abcd****mnop","firebaseToken":"0123****89ab"})"},
  };
  // A long secret keeps its first and last four characters: "0123456789ab" gives "0123****89ab".
  // The five characters of "short" would be exposed that way, so it becomes "****" alone. In the
  // JSON value the two token fields are masked and uid stays readable.
  for (const auto& c : cases) EXPECT_EQ(MaskStoredSecrets(c.name, c.value), c.shown) << c.name;
}

}  // namespace
}  // namespace devtools
