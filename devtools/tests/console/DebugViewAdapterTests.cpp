// [DebugViewAdapter] the view plug-in: the bootstrap's factory gives the data source this adapter,
// which reports which surfaces are shown only when that pair changes, so the data source passes
// upward only changes of whether anything of the console is shown.
#include "devtools/console/view/DebugViewAdapter.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "devtools/console/MavoDebugger.h"
#include "devtools/console/view/AdStatusMonitorView.h"
#include "devtools/console/view/DebuggerViewRoot.h"
#include "devtools/tests/console/ConsoleTest.h"

namespace mavo::varozu::debugger {
namespace {

using testing::ConsoleTest;
using Pair = std::pair<bool, bool>;

class DebugViewAdapterTest : public ConsoleTest {};

TEST_F(DebugViewAdapterTest, TheConsolesRoadReportsEachChangeOfItsSurfacesOnce) {
  DebugViewAdapterBootstrap::Register();
  std::vector<bool> visible;
  MavoDebugger::OnVisibleChanged().Add([&](bool shown) { visible.push_back(shown); });
  MavoDebugger::ShowAdsMonitor();
  auto adapter = std::dynamic_pointer_cast<DebugViewAdapter>(MavoDebugger::Proxy().ViewAdapter());
  ASSERT_TRUE(adapter) << "the bootstrap's factory made the view";
  std::vector<Pair> pairs;
  adapter->AddVisibilityChanged([&](bool options, bool monitor) { pairs.emplace_back(options, monitor); });

  StartFramework();
  Frames(5);
  MavoDebugger::ShowAdsMonitor();  // shown already: no new pair
  DebuggerViewRoot* root = adapter->View().Controller().ViewRoot();
  ASSERT_TRUE(root);
  root->AdStatusMonitor()->OnClickHandler();  // the tap opens "Info"
  EXPECT_EQ(adapter->View().Controller().CurrentTab(), "Info");
  root->OnCloseBtnEvent();                    // back to the monitor
  root->AdStatusMonitor()->OnClickHandler();
  Click(WidgetButton(ShownRow(root, "Debugger (2.0.0)"), "btn_self_click"));  // "Quit Debugger (2.0.0)"

  EXPECT_EQ(pairs, (std::vector<Pair>{{false, true}, {true, false}, {false, true}, {true, false}, {false, false}}));
  EXPECT_EQ(visible, (std::vector<bool>{true, false}));
  EXPECT_FALSE(root->Options()->ActiveSelf());
  EXPECT_FALSE(root->AdStatusMonitor()->Active());
}

TEST_F(DebugViewAdapterTest, OneAdapterPerProcessAndADisposedOneHearsTheControllerNoMore) {
  testing::FakeProxy proxy;
  std::shared_ptr<DebugViewAdapter> adapter = DebugViewAdapter::GetOrCreate(proxy);
  EXPECT_EQ(DebugViewAdapter::GetOrCreate(proxy), adapter);
  std::vector<Pair> pairs;
  adapter->AddVisibilityChanged([&](bool options, bool monitor) { pairs.emplace_back(options, monitor); });
  adapter->ShowMonitor();
  adapter->Dispose();
  adapter->View().Controller().HideMonitor(true);  // opens "Info": the adapter no longer hears it
  EXPECT_EQ(pairs, (std::vector<Pair>{{false, true}}));
}

}  // namespace
}  // namespace mavo::varozu::debugger
