// [DebugOptionsController] the console's pages as data and on screen: addresses, duplicates, the
// pool of row models, drawing a page, an unknown page, and redrawing in place.
#include "devtools/console/view/DebugOptionsController.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "devtools/console/view/DebuggerViewRoot.h"
#include "devtools/tests/console/ConsoleTest.h"

namespace mavo::varozu::debugger {
namespace {

using testing::ConsoleTest;

class DebugOptionsControllerTest : public ConsoleTest {
 protected:
  DebugOptionsController controller{nullptr};
};

TEST(DebugOptionsControllerUri, SplitsAnAddressIntoPageAndRow) {
  const std::vector<std::pair<std::string, std::pair<std::string, std::string>>> cases{
      {"Info/Version", {"Info", "Version"}},
      {"a/b/c", {"a", "b/c"}},
      {"Version", {"Tab", "Opt"}},
      {"Ads/", {"Ads", "Opt"}},
  };
  for (const auto& [uri, expected] : cases) EXPECT_EQ(DebugOptionsController::SplitOptionUri(uri), expected) << uri;
}

TEST_F(DebugOptionsControllerTest, AnOptionAddedTwiceIsRefusedOnceWithItsLine) {
  controller.AddOption("Info/Version", "1.0");
  log.Clear();
  controller.AddOption("Info/Version", "1.0");
  EXPECT_EQ(log.Count("[DEBUG] --- Option [Version] already exists -> Version---"), 1);
  ASSERT_NE(controller.Rows("Info"), nullptr);
  EXPECT_EQ(controller.Rows("Info")->size(), 1u);

  controller.AddOption("Version", "1.0");
  ASSERT_NE(controller.Rows("Tab"), nullptr);
  EXPECT_EQ(controller.Rows("Tab")->front()->OptName, "Opt");
  EXPECT_EQ(controller.TabNames(), (std::vector<std::string>{"Info", "Tab"}));
}

TEST_F(DebugOptionsControllerTest, DrawsAPageItsRowsInOrderAndSaysWhenAPageIsUnknown) {
  controller.AddOption("Info/Name", "Quorrel");
  controller.AddOption("Info/Version", "0.1.0");
  controller.AddOption("Ads/Status", "ready");
  controller.ShowOptions("");
  DebuggerViewRoot* root = controller.ViewRoot();
  ASSERT_TRUE(root);
  EXPECT_EQ(controller.CurrentTab(), "Info");
  EXPECT_EQ(ShownTitles(root), (std::vector<std::string>{"Name", "Version"}));

  log.Clear();
  controller.RenderPage("x");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Tab [x] not found!"));
  EXPECT_EQ(controller.CurrentTab(), "Info");  // the page drawn last stays the current one
}

// Pages emptied and filled again, many times over: every row model comes back from the pool, so
// the pool never grows past one page's rows, and a redraw reuses the rows on screen in place.
TEST_F(DebugOptionsControllerTest, PagesSurviveManyRebuildsOnOnePool) {
  constexpr int kRows = 8;
  for (int round = 0; round < 50; ++round) {
    controller.DeleteTable("Remote");
    for (int i = 0; i < kRows; ++i) controller.AddOption("Remote/key" + std::to_string(i), std::to_string(round));
    controller.RenderPage("Remote");
  }
  EXPECT_EQ(controller.PooledModels(), 0u);
  controller.DeleteTable("Remote");
  EXPECT_EQ(controller.PooledModels(), static_cast<std::size_t>(kRows));
  EXPECT_EQ(controller.Rows("Remote"), nullptr);

  for (int i = 0; i < kRows; ++i) controller.AddOption("Remote/key" + std::to_string(i), "again");
  EXPECT_EQ(controller.PooledModels(), 0u);
  controller.RenderPage("Remote");
  DebuggerViewRoot* root = controller.ViewRoot();
  ASSERT_TRUE(root);
  const std::vector<UIOptionBaseItemView*> before = root->DisplayedOptions();
  controller.RefreshCurrentPage();
  EXPECT_EQ(root->DisplayedOptions(), before);
  EXPECT_EQ(before.size(), static_cast<std::size_t>(kRows));
}

}  // namespace
}  // namespace mavo::varozu::debugger
