// [PlexaAdsSdk] the static pass-through: one platform object however many threads ask first, a
// construction failure kept and raised again, and the road of one interstitial end to end through
// it, the desktop plug-in and its PLEXA card.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/nativeads/jni/PlexaAdsSdk.h"
#include "framework/tests/nativeads/jni/PlexaJniTestSupport.h"
#include "platform/native/JavaException.h"
#include "platform/native/JavaVm.h"
#include "platform/plexaadsplugin/PlexaAdsPluginLibrary.h"

namespace mavo::varozu::ads::plexaads {
namespace {

using namespace testing;
using Library = ::platform::plexaadsplugin::PlexaAdsPluginLibrary;
using ::platform::native::JavaException;

// Calls the static PlexaAdsSdk functions and checks the platform object behind them. One process
// test races two first calls from separate threads and counts the objects made; another disables
// the plug-in class and follows a single exception through later calls. The fixture then takes an
// interstitial through its required order: initialise, create, initialise the ad, load, show,
// close. Relay and analytics callbacks fill two vectors under one mutex, and the helpers step the
// engine themselves, so completions and ad timing advance inside the test.
FRAMEWORK_PROCESS_TEST(PlexaAdsSdk, FirstCallsFromTwoThreadsMakeOnePlatformObject) {
  std::vector<std::thread> threads;
  std::mutex mutex;
  std::vector<bool> completed;
  threads.emplace_back([&] {
    auto load = PlexaAdsSdk::LoadBannerAd(1);
    // Taken after the SDK call, so the two first calls can still overlap; only the wait and the
    // push are serialised.
    std::lock_guard lock(mutex);
    completed.push_back(WaitFor(load));
  });
  threads.emplace_back([&] {
    auto tablet = PlexaAdsSdk::IsTablet();
    std::lock_guard lock(mutex);
    completed.push_back(WaitFor(tablet));
  });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(completed, (std::vector<bool>{true, true}));
  auto again = PlexaAdsSdk::GetBannerStatus(1);
  EXPECT_TRUE(WaitFor(again));
  EXPECT_EQ(Library::ConstructedCount(), 1) << "one plug-in object, one gate";
}

FRAMEWORK_PROCESS_TEST(PlexaAdsSdk, AMissingPluginClassFailsEveryLaterCallWithTheSameError) {
  ASSERT_TRUE(Library::ApplySetting("plexa-installed", "0"));  // before anything loads the Java classes
  ASSERT_FALSE(::platform::native::JavaVm::HasClass(Library::kPluginClass));

  // Keeps the address, not a copy, because the later checks compare identity rather than type or
  // message.
  const JavaException* first = nullptr;
  try {
    (void)PlexaAdsSdk::Initialize(Profile(), {}, {});
    ADD_FAILURE() << "made without its class";
  } catch (const JavaException& e) {
    EXPECT_EQ(e.ClassName(), "java.lang.ClassNotFoundException");
    first = &e;
  }
  // The same error object each time: kept, not made again.
  try {
    (void)PlexaAdsSdk::CreateBannerAd(ConfigJson("b"));
    ADD_FAILURE() << "no error";
  } catch (const JavaException& e) {
    EXPECT_EQ(&e, first);
  }
  // Unlike the two calls above, which throw at once, a load returns a task. It is checked without
  // a wait, so it must come back already failed.
  auto load = PlexaAdsSdk::LoadBannerAd(1);
  ASSERT_TRUE(load.IsFaulted()) << "a load fails its task";
  try {
    std::rethrow_exception(load.Exception());
  } catch (const JavaException& e) {
    EXPECT_EQ(&e, first);
  }
  EXPECT_EQ(Library::ConstructedCount(), 0);
}

// Initialise, create, load and show an interstitial through the pass-through, as the ads service
// will; with SPOTDIFF_SHOTS set the card is saved there as a picture.
class PlexaAdsSdkEndToEndTest : public mavo::sdk::framework::FrameworkTest {
 protected:
  // Pumps frames until the task completes, for at most 100000 rounds. A plain blocking wait would
  // hold up the very frames the completion needs.
  template <class T>
  T Settle(const engine::Task<T>& task) {
    // The call completes on the gate's looper and resumes here, on the main thread, in a frame.
    for (int i = 0; i < 100000 && !task.IsCompleted(); ++i) {
      // A zero step runs a frame without moving time on, so settling a call uses up none of the
      // ad's load latency. That is why the status read right after the load is still "loading".
      engine.Step(0);
      std::this_thread::yield();
    }
    EXPECT_TRUE(task.IsCompleted());
    if (task.IsFaulted()) ADD_FAILURE() << engine::ExceptionInfo::From(task.Exception()).message;
    return task.Result();
  }
  // Advances 0.1 s per round, flushing the plug-in after each step. The closing zero step gives
  // the results of the last flush a frame without adding time.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      engine.Step(0.1f);
      Library::Flush();
    }
    engine.Step(0);
  }
  template <class E>
  int Count() {
    std::lock_guard lock(mutex);
    int count = 0;
    // The cast also matches classes derived from E; each match adds 1.
    for (const auto& event : events) count += dynamic_cast<const E*>(event.get()) != nullptr;
    return count;
  }

  // Constructed with the fixture, so the platform's entries are forwarded before the test body
  // makes its first SDK call.
  BridgeLog log;
  // Guards events and analyticsEvents, which the callbacks write and the test body reads.
  std::mutex mutex;
  std::vector<std::shared_ptr<const RelayEvent>> events;
  std::vector<std::string> analyticsEvents;
};

TEST_F(PlexaAdsSdkEndToEndTest, AnInterstitialIsStartedLoadedAndShownAsThePlexaCard) {
  auto relay = [this](const std::shared_ptr<const RelayEvent>& event) {
    std::lock_guard lock(mutex);
    events.push_back(event);
  };
  auto analytics = [this](const AnalyticsEvent& event) {
    std::lock_guard lock(mutex);
    analyticsEvents.push_back(event.EventName());
  };
  ASSERT_TRUE(Settle(PlexaAdsSdk::Initialize(Profile(), relay, analytics)));
  const int64_t id = Settle(PlexaAdsSdk::CreateInterstitialAd(ConfigJson("inter-unit")));
  Settle(PlexaAdsSdk::InitializeInterstitialAd(id));
  ASSERT_TRUE(Settle(PlexaAdsSdk::LoadInterstitialAd(id)));
  EXPECT_EQ(Settle(PlexaAdsSdk::GetInterstitialAdStatus(id)), "loading");
  // Twelve steps of 0.1 s make 1.2 s, a little past the latency.
  Frames(12);  // the network's 1 s latency
  ASSERT_EQ(Count<AdLoaded>(), 1);
  EXPECT_EQ(Settle(PlexaAdsSdk::GetInterstitialAdStatus(id)), "loaded");

  const InterstitialShowRequest request("level_end");
  ASSERT_TRUE(Settle(PlexaAdsSdk::ShowInterstitialAd(id, &request)));
  Frames(1);
  engine::GameObject* screen = engine::FindObject(Library::kAdScreen);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->Find("Card/Title")->GetComponent<engine::Text>()->text, "PLEXA");
  EXPECT_EQ(screen->Find("Card/Placement")->GetComponent<engine::Text>()->text, "level_end");
  EXPECT_EQ(Count<AdDisplayed>(), 1);
  EXPECT_EQ(Count<AdRevenuePaid>(), 1);
  {
    // The inner block drops the lock before the Frames and Settle calls below, whose callbacks
    // take the same non-recursive mutex.
    std::lock_guard lock(mutex);
    EXPECT_EQ(analyticsEvents, (std::vector<std::string>{"plexa_sdk_initialized", "plexa_ad_impression"}));
    // Reading the last event also pins the order: nothing may follow the revenue event at this
    // point.
    auto* revenue = dynamic_cast<const AdRevenuePaid*>(events.back().get());
    ASSERT_TRUE(revenue);
    EXPECT_EQ(revenue->PlexaAd()->Placement(), "level_end");
    EXPECT_EQ(revenue->PlexaAd()->AdUnitId(), "inter-unit");
  }
  // The picture has to be taken before the close button is pressed, because the screen object is
  // gone afterwards.
  if (const char* folder = std::getenv("SPOTDIFF_SHOTS")) {
    auto renderer = engine::Renderer::Create({});
    ASSERT_TRUE(renderer);
    engine::SceneRenderer scene(*renderer);
    scene.DrawFrame();
    renderer->SaveScreenshot(std::string(folder) + "/plexa-interstitial.png");
  }

  screen->Find("Card/CloseButton")->GetComponent<engine::Button>()->onClick.Invoke();
  Frames(1);
  EXPECT_EQ(Count<AdHidden>(), 1);
  EXPECT_EQ(Settle(PlexaAdsSdk::GetInterstitialAdStatus(id)), "hidden");
  EXPECT_EQ(engine::FindObject(Library::kAdScreen), nullptr);
  EXPECT_TRUE(log.Texts(kError, "PlexaAdsException").empty());
  // The search uses twelve characters from inside each secret, such as "SECRET-key-0", so a partly
  // masked value that still shows them is caught too.
  EXPECT_EQ(log.Leaks(), std::vector<std::string>{});
}

}  // namespace
}  // namespace mavo::varozu::ads::plexaads
