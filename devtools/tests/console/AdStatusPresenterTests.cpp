// [AdStatusPresenter] the ad monitor's records and text: what each hook's record shows, the 20
// records kept per format, the counts, the not-ready line, when the presenter listens, and the
// stand-alone facade.
#include "devtools/console/view/AdStatusPresenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/console/view/AdStatus.h"
#include "devtools/console/view/AdStatusMonitorView.h"
#include "devtools/console/view/DebuggerViewRoot.h"
#include "devtools/tests/console/ConsoleTest.h"

namespace mavo::varozu::debugger {
namespace {

using testing::ConsoleTest;
using testing::FakeProxy;

// The hooks in the proxy's order.
enum Hook { BLoad, BLoaded, BFailed, BPaid, BClick, ILoad, ILoaded, IFailed, IPaid, IClick, IClose,
            // With 5 banner, 6 interstitial and 6 rewarded values this makes the 17 handlers the
            // listening test expects. The values index proxy.hooks, so their order matters.
            RLoad, RLoaded, RFailed, RPaid, RClick, RClose };

// Gives each test a presenter already initialised on a fake proxy and the console's own monitor,
// so hooks can be fired without showing the panel first.
class AdStatusPresenterTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    root = DebuggerViewRoot::Instance();
    ASSERT_TRUE(root);
    presenter.Init(&proxy, root->AdStatusMonitor(), [this] { ++taps; });
  }
  // The status defaults to NotReady, so a test that expects "loaded" or "paid" shows that the
  // status comes from the hook and not from the incoming record.
  static AdStatusInfo Record(std::string unit, int32_t errorCode = 0, double revenue = 0,
                             AdStatusType status = AdStatusType::NotReady) {
    AdStatusInfo info;
    info.adUnitId = std::move(unit);
    info.errorCode = errorCode;
    info.revenue = revenue;
    info.status = status;
    return info;
  }
  std::string Text() const { return root->AdStatusMonitor()->Info(); }
  // The colour tags are spelled out here, so a changed colour in the monitor's text fails the
  // tests.
  static std::string Green(const std::string& t) { return "<color=#88FF00>" + t + "</color>"; }
  static std::string Red(const std::string& t) { return "<color=#FF0000>" + t + "</color>"; }
  static std::string Gray(const std::string& t) { return "<color=#747474>" + t + "</color>"; }
  static std::string Yellow(const std::string& t) { return "<color=#FFE700>" + t + "</color>"; }

  FakeProxy proxy;
  AdStatusPresenter presenter;  // after the proxy: it leaves the hooks first
  DebuggerViewRoot* root = nullptr;
  int taps = 0;
};

TEST_F(AdStatusPresenterTest, EachHooksRecordShowsInItsFormatsSection) {
  EXPECT_EQ(Text(), "ads is on loading...");
  EXPECT_FALSE(root->AdStatusMonitor()->Active());
  // The section of a format that has had no record yet.
  const std::string none = Red("not ready") + "\n";
  struct Case {
    Hook hook;
    AdStatusInfo incoming;
    std::string banner, inter, rewarded;
  } cases[] = {
      {BLoad, Record("b-1"), Yellow("loading...") + "\n\tadId: b-1\n", none, none},
      {BLoaded, Record("b-1"), Green("loaded") + "\n\tadId: b-1\n", none, none},
      {BPaid, Record("b-1", 0, 0.5), Green("display") + "\n\tadId: b-1\n", none, none},
      {ILoaded, Record("i-1"), none, Green("loaded") + "\n\tadUnitId: i-1\n", none},
      // A display failure comes on the failure hook: a failed load with its code.
      {IFailed, Record("i-1", -23, 0, AdStatusType::DisplayFailed), none, Red("failed") + "\n\terrorCode: -23\n", none},
      {IPaid, Record("i-1", 0, 0.0125), none, Green("paid") + "\n\trevenue: 0.0125\n", none},
      {RClose, Record("r-1"), none, none, Gray("waiting") + "\n\tstatus: " + Yellow("Closed") + "\n"},
      {RClick, Record("r-1"), none, none, Gray("waiting") + "\n\tstatus: " + Yellow("Clicked") + "\n"},
  };
  for (const Case& c : cases) {
    // A new presenter per case starts with no records, so the other two sections read "not ready".
    // The fixture's presenter hears the same hooks and writes to the same monitor while gathering
    // records from case to case, so the fresh one's text has to be the last written.
    AdStatusPresenter fresh;
    fresh.Init(&proxy, root->AdStatusMonitor(), {});
    proxy.hooks[c.hook].Invoke(c.incoming);
    EXPECT_EQ(Text(), "BADS: " + c.banner + "IADS: " + c.inter + "RADS: " + c.rewarded) << "hook " << c.hook;
  }
  // Read first and compared by difference, because the fixture's presenter has already counted the
  // IFailed case in the loop.
  const int failures = presenter.Model().interstitialFailCount;
  proxy.hooks[IFailed].Invoke(Record("i-1", -23, 0, AdStatusType::DisplayFailed));
  // The record came in as DisplayFailed and is stored as LoadFailed.
  EXPECT_EQ(presenter.InterInfos().back().status, AdStatusType::LoadFailed);
  EXPECT_EQ(presenter.Model().interstitialFailCount, failures + 1) << "and counts as a failure";
}

TEST_F(AdStatusPresenterTest, TwentyRecordsAreKeptPerFormatAndLoadsAreCounted) {
  // 21 loads and one failure make 22 records for 20 places: b-3 to b-21 are 19 of them and b-x is
  // the twentieth.
  for (int i = 1; i <= 21; ++i) proxy.hooks[BLoaded].Invoke(Record("b-" + std::to_string(i)));
  proxy.hooks[BFailed].Invoke(Record("b-x", 3));
  ASSERT_EQ(presenter.BannerInfos().size(), 20u);
  EXPECT_EQ(presenter.BannerInfos().front().adUnitId, "b-3") << "the 21st dropped the first, the 22nd the second";
  // The counts run on past the limit of the queue: 21 successes and 1 failure give 22.
  EXPECT_EQ(presenter.Model().bannerTotalCount, 22);
  EXPECT_EQ(presenter.Model().bannerSuccessCount, 21);
  EXPECT_EQ(presenter.Model().bannerFailCount, 1);
  EXPECT_TRUE(presenter.InterInfos().empty());

  // Asked afresh, the queues empty but the latest records and counts stay.
  presenter.InitAdsAssets();
  EXPECT_TRUE(presenter.BannerInfos().empty());
  EXPECT_EQ(presenter.Model().bannerTotalCount, 22);
  // The text is built from the latest record rather than the queue, so the code 3 of b-x still
  // shows after the queue was emptied.
  EXPECT_NE(presenter.CreateMonitorInfo().find("errorCode: 3"), std::string::npos);
}

TEST_F(AdStatusPresenterTest, WhileAdsAreNotUpOnlyTheNotInitialisedLineShows) {
  proxy.adsReady = false;
  // The record is kept although only the red line shows: once ads are up, the RLoad record below
  // brings a text in which b-1 appears as loaded.
  proxy.hooks[BLoaded].Invoke(Record("b-1"));
  EXPECT_EQ(Text(), Red("AdService not initialized..."));
  proxy.adsReady = true;
  proxy.hooks[RLoad].Invoke(Record("r-1"));
  EXPECT_EQ(Text(), "BADS: " + Green("loaded") + "\n\tadId: b-1\nIADS: " + Red("not ready") + "\nRADS: " +
                        Yellow("loading...") + "\n\tadId: r-1\n");
}

TEST_F(AdStatusPresenterTest, ItListensFromInitOnAndAfterwardsExactlyWhileThePanelIsShown) {
  EXPECT_TRUE(presenter.IsListening()) << "from Init on, the panel still hidden";
  EXPECT_EQ(proxy.HookHandlers(), 17u);
  // Init has already taken the hooks, so this show followed by one hide must leave none behind.
  // The record fired next is missed, and showing again brings back exactly 17, not a second set.
  presenter.ShowMonitor();
  presenter.HideMonitor();
  EXPECT_EQ(proxy.HookHandlers(), 0u);
  proxy.hooks[BLoaded].Invoke(Record("b-1"));
  EXPECT_TRUE(presenter.BannerInfos().empty());
  presenter.ShowMonitor();
  EXPECT_EQ(proxy.HookHandlers(), 17u);

  // Calls the view's handler directly to prove that the action given to Init was passed on to the
  // monitor.
  root->AdStatusMonitor()->OnClickHandler();
  EXPECT_EQ(taps, 1);
}

// Has no presenter or proxy of its own, so the facade starts with nothing installed.
class AdStatusFacadeTest : public ConsoleTest {};

TEST_F(AdStatusFacadeTest, ShowingWithoutAnInstallShowsTheConsolesMonitorSayingAdsAreNotUp) {
  // The first show makes the presenter. It has no proxy, and the monitor then shows the same red
  // line as when ads are not ready.
  AdStatus::ShowMonitor();
  AdStatusPresenter* presenter = AdStatus::Presenter();
  ASSERT_TRUE(presenter);
  AdStatus::ShowMonitor();
  EXPECT_EQ(AdStatus::Presenter(), presenter) << "one presenter however often it is shown";
  AdStatusMonitorView* monitor = DebuggerViewRoot::Instance()->AdStatusMonitor();
  EXPECT_TRUE(monitor->Active());
  EXPECT_EQ(monitor->Info(), "<color=#FF0000>AdService not initialized...</color>");
  AdStatus::HideMonitor();
  EXPECT_FALSE(monitor->Active());

  // A later install changes nothing.
  FakeProxy proxy;
  // The presenter already exists, so the offered proxy is ignored: Proxy() stays null and none of
  // its hooks gets a handler.
  AdStatus::Install(nullptr, {}, &proxy);
  EXPECT_EQ(AdStatus::Presenter()->Proxy(), nullptr);
  EXPECT_EQ(proxy.HookHandlers(), 0u);
}

}  // namespace
}  // namespace mavo::varozu::debugger
