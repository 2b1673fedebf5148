// [LevelView] the play screen on the frame clock: the find animation and the success wave, the
// hint reminder, the hint's spotlights, and the back road through the quit dialog.
#include <gtest/gtest.h>

#include "engine/input/InputInjector.h"

#include "engine/device/Application.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/DifferenceLibraryManager.h"
#include "game/catalogue/LevelAssetManager.h"
#include "game/foundation/CircleShaderController.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/SoundMgr.h"
#include "game/play/LevelManager.h"
#include "game/play/LevelTouchScale.h"
#include "game/play/PictureDiff.h"
#include "engine/pool/SpawnPool.h"
#include "game/play/UIPool.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/QuitLevelView.h"
#include "game/play/widgets/LevelDiffPetalWidget.h"
#include "game/play/widgets/LevelStatusWidgets.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MainView.h"
#include "game/tests/play/PlayFixture.h"

namespace game {
namespace {

// Runs the real play screen on stepped frame time and reads the result from the view, its widgets,
// the sound recorder and the logged analytics. A test first sets the remote values, then any
// audio, ads or debug flag it needs, and only then opens a level, so the screen starts with them
// in place. Finds go straight to the level manager, while hints and the quit dialog are mostly
// driven through button events looked up by scene path. Waits are chosen to land shortly before
// and after a moment, which pins the timing from both sides. The fixture counts success events, so
// a test can tell none from one and one from a repeat.
class LevelViewTest : public testing::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    EventMgr::Instance().AddListener<EventLevelSuccess>(
        EventDelegate<EventLevelSuccess>([this](const EventLevelSuccess&) { ++successes; }));
  }
  static LevelManager& Lm() { return LevelManager::Instance(); }
  // A sound manager with the screen's effect clips, played into the recorder.
  void WithSounds() {
    // The recorder goes in before the manager exists, so whatever the manager plays once it wakes
    // is recorded as well.
    engine::AudioSystem::UseRecorder();
    engine::GameObject* object = engine::GameObject::Create("SoundMgr");
    // The object stays inactive while the clip lists are filled and is switched on only
    // afterwards, so the component goes live with its full lists. Activating it earlier would let
    // it start without clips.
    object->SetActive(false);
    sound = object->AddComponent<SoundMgr>();
    sound->clips = {engine::AudioClip::Create("home", 30), engine::AudioClip::Create("level", 30)};
    for (const char* name : {"attention", "wrong", "hint"}) sound->effectClips.push_back(engine::AudioClip::Create(name, 0.5));
    for (int i = 1; i <= 20; ++i) sound->effectClips.push_back(engine::AudioClip::Create("find_" + std::to_string(i), 0.5));
    object->SetActive(true);
    ASSERT_EQ(SoundMgr::Instance(), sound);  // the scene's manager is the one the game plays through
  }
  // Runs after every test, also those that never called WithSounds, so the audio system is left on
  // a recorder.
  void TearDown() override {
    PlayTest::TearDown();
    engine::AudioSystem::UseRecorder();
  }
  // Counts Play events whose clip name contains the given text. The match is on a part of the
  // name: "find_" counts all twenty find clips, and "find_1" would also count find_10 to find_19.
  // A result of -1 means there is no recorder, which keeps that case apart from a clip that was
  // never played.
  static int Played(const std::string& clip) {
    engine::AudioRecorder* recorder = engine::AudioSystem::Recorder();
    if (!recorder) return -1;
    int n = 0;
    for (const auto& event : recorder->Events(engine::AudioCall::Play)) n += event.clip.find(clip) != std::string::npos;
    return n;
  }
  // Fires the button's event directly, with no pointer event involved. A failed assertion leaves
  // only this helper, and the calling test runs on.
  static void Click(const std::string& path) {
    engine::GameObject* object = engine::FindObject(path);
    ASSERT_NE(object, nullptr) << path;
    object->GetComponent<engine::Button>()->onClick.Invoke();
  }
  int successes = 0;
  SoundMgr* sound = nullptr;
};

// A find's burst starts where the difference is, and the success wave runs from the leftmost
// difference to the rightmost, whatever their ids.
TEST_F(LevelViewTest, AFindsBurstStartsAtTheDifferenceAndTheWaveRunsLeftToRight) {
  Remote({});
  LevelView* view = StartMainLevel(12);
  ASSERT_NE(view, nullptr);
  const int n = Lm().DiffNum();
  ASSERT_GE(n, 3);
  PictureDiff* third = DiffArea(1, 3);
  // Read before the click, so nothing the find sets in motion can shift the expected point.
  const engine::Vector3 at = engine::RectTransform::Of(third->ImgDiff->GetGameObject())->Position();
  Lm().ClickPictureDiff(*third);
  engine::GameObject* burst = nullptr;
  // Bursts hang under the common pool's object, so the search goes through its children and skips
  // the inactive ones. If several match, the last one is kept.
  for (engine::GameObject* child : UIPool::Instance()->commonPool->GetGameObject()->Children())
    if (child->ActiveSelf() && child->Name().find("explosion02") != std::string::npos) burst = child;
  ASSERT_NE(burst, nullptr);
  EXPECT_NEAR(engine::RectTransform::Of(burst)->Position().x, at.x, 1);
  EXPECT_NEAR(engine::RectTransform::Of(burst)->Position().y, at.y, 1);

  // Both searches start from id 1 and are narrowed by CompareTo, the order the wave is expected to
  // follow. The same loop finds whatever is still open, and the IsShow check skips the third
  // difference, which was found above.
  PictureDiff* leftmost = DiffArea(1, 1);
  PictureDiff* rightmost = DiffArea(1, 1);
  for (int id = 1; id <= n; ++id) {
    PictureDiff* diff = DiffArea(1, id);
    if (diff->CompareTo(*leftmost) < 0) leftmost = diff;
    if (diff->CompareTo(*rightmost) > 0) rightmost = diff;
    if (!diff->IsShow) Lm().ClickPictureDiff(*diff);
  }
  // The last marker takes 1 s, which leaves about 0.1 s of wave. With a step of 0.0675 s the
  // rightmost of three differences would begin at 2 * 0.0675 = 0.135 s, so it must still be at
  // scale 1 while the leftmost is already growing. More differences only push that start later.
  Seconds(1.1f);  // the last marker's flight, then the wave's first steps
  auto scale = [](PictureDiff* diff) { return engine::RectTransform::Of(diff->ImgFrame()->GetGameObject())->localScale.x; };
  EXPECT_GT(scale(leftmost), 1.05f);
  EXPECT_FLOAT_EQ(scale(rightmost), 1);
}

TEST_F(LevelViewTest, TheLastFindFliesOneSecondResetsTheZoomFillsItsPetalThenWavesBeforeTheSuccess) {
  Remote({});
  LevelView* view = StartMainLevel(12);
  ASSERT_NE(view, nullptr);
  const int n = Lm().DiffNum();
  ASSERT_GE(n, 2);
  // Leaves exactly one difference open, so the next find is the one that ends the level.
  for (int id = 1; id < n; ++id) Lm().ClickPictureDiff(*DiffArea(1, id));
  Seconds(0.6f);
  // Petals count from 0 while difference ids count from 1, so the last petal is n - 1.
  LevelDiffPetalItem* lastPetal = view->PetalWidget()->GetDiffPetal(n - 1);
  ASSERT_NE(lastPetal, nullptr);
  EXPECT_TRUE(view->PetalWidget()->GetDiffPetal(n - 2)->IsFind()) << "an earlier find's petal filled after its 0.5 s";
  EXPECT_FALSE(lastPetal->IsFind());

  // This find is made on the second picture although the earlier ones were on the first, which
  // shows that either side completes the pair.
  Lm().ClickPictureDiff(*DiffArea(2, n));
  EXPECT_TRUE(DiffArea(1, n)->IsShow && DiffArea(2, n)->IsShow) << "the frames show on both pictures at once";
  ASSERT_FALSE(view->ZoomResets().empty());
  // The newest entry belongs to this find. A hint's reset is 0.2, as the spotlight test expects,
  // so the value also tells the two causes apart.
  EXPECT_FLOAT_EQ(view->ZoomResets().back(), 0.3f);
  Seconds(0.9f);
  EXPECT_FALSE(lastPetal->IsFind()) << "the last marker flies for 1 s";
  Seconds(0.2f);
  EXPECT_TRUE(lastPetal->IsFind());
  // The last difference starts n - 1 steps after the first, then comes its pulse out and back,
  // then the pause. The success is due at 1 s of flight plus this length.
  const float wave = (n - 1) * LevelView::kWaveStep + 2 * LevelView::kWavePulse + LevelView::kWavePause;
  // The clock stood at 1.1 s after the find, so this wait ends at wave + 0.85 s, 0.15 s before the
  // success is due. The next wait of 0.3 s ends 0.15 s after it.
  Seconds(wave - 0.25f);
  EXPECT_EQ(successes, 0) << "the success waits for the wave";
  Seconds(0.3f);
  EXPECT_EQ(successes, 1);
}

TEST_F(LevelViewTest, TheBandsSlideAndFadeInOverAThirdOfASecondAndThePlayClockStartsAfter) {
  Remote({});
  UserInfoManager::Instance().Data().SetPlayerLevel(12, false);
  const PicConfig pic = DifferenceLibraryManager::Instance().GetLevelDatas(1)->front();
  auto asset = LevelAssetManager::Instance()->GetOrCreateMainPictureAsset(LevelType::Main, &pic);
  asset->LoadAsset();
  // The level is loaded by hand and polled with a small limit, so the test gets hold of the view
  // while the bands are still at their starting place.
  Lm().LoadLevel(asset, nullptr, false);
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LevelView>(); }, 5));
  LevelView* view = views->GetView<LevelView>();
  engine::RectTransform* top = view->_rectPictureTop.Get();
  auto* topGroup = top->GetGameObject()->GetComponent<engine::CanvasGroup>();
  const engine::Vector2 rest{0, 0};  // the title band's place in the layout
  EXPECT_NEAR(top->anchoredPosition.y, rest.y + 100, 1) << "starts 100 units up";
  EXPECT_LT(topGroup->alpha, 0.05f);
  Step(0.05f);
  EXPECT_NEAR(top->anchoredPosition.y, rest.y + 100, 1) << "the bands wait 0.1 s";
  EXPECT_FALSE(view->IsUpdateRegistered());
  // Now 0.25 s in, of which 0.1 s was the wait. After 0.15 s of sliding the band must have covered
  // more than half of its 100 units, yet the play clock must still be off.
  Step(0.2f);
  EXPECT_LT(top->anchoredPosition.y, rest.y + 50);
  EXPECT_FALSE(view->IsUpdateRegistered()) << "play starts when the animation has ended";
  // At 0.4 s the wait and the slide are both over, so the band rests in place, is fully opaque,
  // and the view takes updates.
  Seconds(0.15f);
  EXPECT_NEAR(top->anchoredPosition.y, rest.y, 1e-3f);
  EXPECT_FLOAT_EQ(topGroup->alpha, 1);
  EXPECT_TRUE(view->IsUpdateRegistered());
}

TEST_F(LevelViewTest, TheWaveLastsOneStepPerDifferenceAfterTheFirstPulse) {
  struct Case {
    int diffs;
    float seconds;
  };
  // The cases fix both parts of the formula. One difference has no step, so the pulses and the
  // pause make 0.3375 s. Ten add nine steps, (0.945 - 0.3375) / 9 = 0.0675 s each, and twenty give
  // 19 * 0.0675 + 0.3375 = 1.62 s.
  for (Case c : {Case{1, 0.3375f}, Case{10, 0.945f}, Case{20, 1.62f}})
    EXPECT_NEAR((c.diffs - 1) * LevelView::kWaveStep + 2 * LevelView::kWavePulse + LevelView::kWavePause, c.seconds,
                1e-4f)
        << c.diffs;
}

TEST_F(LevelViewTest, ThirtyIdleSecondsGiveOneAttentionSoundAndAGlowUntilTheNextFind) {
  Remote({});
  WithSounds();
  LevelView* view = StartMainLevel(12);
  ASSERT_NE(view, nullptr);
  // Without a recorder the count would be -1, and this stops the test before it compares sound
  // counts that mean nothing.
  ASSERT_GE(Played("find_"), 0) << "headless audio records";
  Seconds(29.5f);  // play starts after the 0.3 s enter animation
  EXPECT_FALSE(view->IsHintGlowing());
  EXPECT_EQ(Played("attention"), 0);
  // 30.5 s have passed since the level opened, about 30.2 s of them in play, so the reminder falls
  // between this check and the one before.
  Seconds(1);
  EXPECT_TRUE(view->IsHintGlowing());
  EXPECT_EQ(Played("attention"), 1);
  auto* glow = engine::RectTransform::Of(view->_imgHintTip->GetGameObject());
  // Each starts at the opposite end of the range, so the first sample already replaces them. Sixty
  // steps of 0.05 s watch 3 s of the pulse.
  float low = 1, high = 0;
  for (int i = 0; i < 60; ++i) {
    Step(0.05f);
    low = std::min(low, glow->localScale.x);
    high = std::max(high, glow->localScale.x);
  }
  EXPECT_NEAR(low, 0.85f, 0.01f) << "the glow pulses between 0.85 and 1";
  EXPECT_NEAR(high, 1.0f, 0.01f);
  // Long enough for a second reminder to fall due if the idle count started over by itself. The
  // glow stays and the sound count must not move.
  Seconds(45);
  EXPECT_TRUE(view->IsHintGlowing());
  EXPECT_EQ(Played("attention"), 1) << "once per reminder";

  Lm().ClickPictureDiff(*DiffArea(1, 1));
  EXPECT_FALSE(view->IsHintGlowing());
  EXPECT_FLOAT_EQ(view->HintTipCount(), 0);
  // Still under the 30 s limit when counted from the find, but far past it when counted from the
  // start of play.
  Seconds(20);
  EXPECT_FALSE(view->IsHintGlowing()) << "the count starts again from the find";
  // About 98 s have passed in all, so the find reset only the idle count and not the level's own
  // clock.
  EXPECT_GT(Lm().GameCurrentTime, 75);
}

TEST_F(LevelViewTest, AHintZoomsBackAndSpotlightsTheFirstOpenDifferenceOnBothPicturesUntilFound) {
  Remote({});
  LevelView* view = StartMainLevel(12);
  ASSERT_NE(view, nullptr);
  // With the first difference already found, the hint has to pass over it and choose id 2.
  Lm().ClickPictureDiff(*DiffArea(1, 1));
  Seconds(0.6f);
  // A hint costs 10 coins, so 30 leaves the 20 checked below.
  UserInfoManager::Instance().Data().SetPlayerGold(30, false);
  const engine::Vector2 centre = engine::RectTransform::Of(DiffArea(1, 2)->GetGameObject())->Position().XY();
  view->TouchScale()->ZoomAt(centre, 1.8f, {});
  // Makes sure there is a real zoom to undo, or the reset checks below would prove nothing.
  ASSERT_GT(view->TouchScale()->Scale(), 1.5f);
  Click("UIRoot/FixedRoot/LevelView/SafeArea/BottomBar/Hint/Button");
  ASSERT_TRUE(Lm().IsShowTip);
  EXPECT_EQ(Lm().TipDiffID, 2);
  EXPECT_EQ(UserInfoManager::Instance().Gold(), 20);
  ASSERT_FALSE(view->ZoomResets().empty());
  EXPECT_FLOAT_EQ(view->ZoomResets().back(), 0.2f);
  EXPECT_FALSE(view->TopTipMask()->IsEnableTipShader()) << "the zoom eases back to 1 first";
  EXPECT_FALSE(view->TouchScale()->Enabled()) << "no gesture while the hint runs";
  // Just past the 0.2 s reset. The spotlights need the pictures back at scale 1, so they come on
  // only now, each aimed at the frame of the same difference on its own picture.
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(view->TouchScale()->Scale(), 1.0f);
  EXPECT_TRUE(view->TopTipMask()->IsEnableTipShader());
  EXPECT_TRUE(view->BottomTipMask()->IsEnableTipShader());
  EXPECT_EQ(view->TopTipMask()->_imgTarget.Get(), DiffArea(1, 2)->ImgFrame());
  EXPECT_EQ(view->BottomTipMask()->_imgTarget.Get(), DiffArea(2, 2)->ImgFrame());
  EXPECT_FALSE(view->HintWidget()->_btnHint->Interactable());

  Lm().ClickPictureDiff(*DiffArea(1, 3));  // another difference is held back
  EXPECT_EQ(Lm().FindDiffNum(), 1);
  // Finding the hinted difference on the other picture ends the hint as well. The masks and the
  // button are checked with no time step between, so all of it happens within the click.
  Lm().ClickPictureDiff(*DiffArea(2, 2));
  EXPECT_FALSE(Lm().IsShowTip);
  EXPECT_FALSE(view->TopTipMask()->IsEnableTipShader());
  EXPECT_FALSE(view->BottomTipMask()->IsEnableTipShader());
  EXPECT_TRUE(view->HintWidget()->_btnHint->Interactable());
}

TEST_F(LevelViewTest, QuittingPassesTheGateAndSendsAnExitEnd) {
  Remote({});
  ASSERT_NE(StartMainLevel(12), nullptr);
  Seconds(0.5f);
  Click("UIRoot/FixedRoot/LevelView/SafeArea/TopBar/CloseButton");
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<QuitLevelView>(); }, 30));
  // Opening the dialog must not report the end of the level, only a confirmed quit may.
  EXPECT_EQ(Count("level_end"), 0);
  Click("UIRoot/TipRoot/QuitLevelView/Panel/Quit");
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<LevelView>(); }, 60));
  const auto* end = Last("level_end");
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(Analytics::ParameterOf(*end, "result"), "exit");
  EXPECT_EQ(Analytics::ParameterOf(*end, "level"), "12");
  EXPECT_TRUE(FramesUntil([&] { return views->IsViewShow<MainView>(); }, 60));
}

TEST_F(LevelViewTest, StayingClosesTheQuitDialogAndResumesTheCountdownWhereItStopped) {
  Remote({});
  UserInfoManager::Instance().Data().SetPlayerLevel(12, false);
  const PicConfig pic = DifferenceLibraryManager::Instance().GetLevelDatas(1)->front();
  // An event level is used because this test needs a countdown.
  auto asset = LevelAssetManager::Instance()->GetOrCreateMainPictureAsset(LevelType::Event, &pic);
  asset->LoadAsset();
  Lm().LoadLevel(asset, nullptr, false);
  // The view can show before its pictures are built, so the wait also asks for a difference on the
  // second picture.
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LevelView>() && DiffArea(2, 1); }));
  LevelView* view = views->GetView<LevelView>();
  TimeCountdownWidget* countdown = view->CountdownWidget();
  ASSERT_NE(countdown, nullptr);
  Seconds(2);
  const float before = countdown->Time();
  EXPECT_LT(before, 90);
  view->Back();  // the back key, as the back button does
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<QuitLevelView>(); }, 30));
  EXPECT_FALSE(view->IsTouchScaleMoveEnabled());
  Seconds(3);
  EXPECT_NEAR(countdown->Time(), before, 0.1f) << "stopped while the dialog asks";
  Click("UIRoot/TipRoot/QuitLevelView/Panel/Stay");
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<QuitLevelView>(); }, 60));
  EXPECT_TRUE(view->IsTouchScaleMoveEnabled());
  // Read afresh instead of reusing the earlier value, because the clock may already have run while
  // the closing dialog was awaited.
  const float resumed = countdown->Time();
  Seconds(2);
  EXPECT_NEAR(countdown->Time(), resumed - 2, 0.15f);
  EXPECT_EQ(Count("level_end"), 0);
  EXPECT_TRUE(views->IsViewShow<LevelView>());
}

TEST_F(LevelViewTest, AfterAQuitTheCountdownAndZoomStayStoppedWhileTheExitInterstitialPlays) {
  Remote({});
  AdsUp();
  UserInfoManager::Instance().Data().SetPlayerLevel(12, false);  // past the interstitial rule
  const PicConfig pic = DifferenceLibraryManager::Instance().GetLevelDatas(1)->front();
  auto asset = LevelAssetManager::Instance()->GetOrCreateMainPictureAsset(LevelType::Event, &pic);
  asset->LoadAsset();
  Lm().LoadLevel(asset, nullptr, false);
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LevelView>() && DiffArea(2, 1); }));
  LevelView* view = views->GetView<LevelView>();
  TimeCountdownWidget* countdown = view->CountdownWidget();
  ASSERT_NE(countdown, nullptr);
  Seconds(2);
  view->Back();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<QuitLevelView>(); }, 30));
  Seconds(1);  // scaled in
  // Taken with the dialog open, when the countdown has already stopped, so any later change means
  // that the quit set it going again.
  const float stopped = countdown->Time();
  Click("UIRoot/TipRoot/QuitLevelView/Panel/Quit");
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<QuitLevelView>(); }, 60));
  ASSERT_TRUE(platform::adnetwork::TestAdNetwork::Instance().IsShowing());
  Seconds(5);
  // The message names the failure and not the rule: the time must not have moved during the 5 s of
  // the ad.
  EXPECT_NEAR(countdown->Time(), stopped, 0.1f) << "the countdown runs on under the ad";
  EXPECT_FALSE(view->IsTouchScaleMoveEnabled());
  // The exit is reported only after the ad closes. Until then the level view stays up with zoom
  // off.
  EXPECT_EQ(Count("level_end"), 0);
  platform::adnetwork::TestAdNetwork::Instance().CloseAd();
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<LevelView>(); }, 60));
  // The view has left the screen but is still read through the old pointer, so this test relies on
  // hiding a view without destroying it.
  EXPECT_TRUE(view->IsTouchScaleMoveEnabled()) << "the exit chain switches zoom on again";
  EXPECT_EQ(Count("level_end"), 1);
}

TEST_F(LevelViewTest, TheQuitDialogsMaskStaysLikeTheStayButtonAndAQuitRunsTheQuitThenTheDismiss) {
  Remote({});
  ASSERT_NE(StartMainLevel(12), nullptr);
  std::string calls;
  auto open = [&] {
    // Each callback appends its name, so the final string shows which ones ran, how often and in
    // what order. The mask gives "dismiss " alone, the quit button gives "quit dismiss ".
    QuitLevelView::ShowQuitLevelView([&] { calls += "quit "; }, [&] { calls += "dismiss "; });
    ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<QuitLevelView>(); }, 30));
    Seconds(1);  // scaled in
  };
  open();
  Click("UIRoot/TipRoot/QuitLevelView/Dim");
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<QuitLevelView>(); }, 60));
  EXPECT_EQ(calls, "dismiss ");
  calls.clear();
  open();
  Click("UIRoot/TipRoot/QuitLevelView/Panel/Quit");
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<QuitLevelView>(); }, 60));
  EXPECT_EQ(calls, "quit dismiss ");
}

TEST_F(LevelViewTest, InADebugBuildTheDeveloperWinButtonShowsTheIdAndWinsAtOnce) {
  Remote({});
  mavo::sdk::framework::LegacySDKProxy::SetIsDebug(true);
  LevelView* view = StartMainLevel(12);
  // The debug flag is global and only needed while the level opens. It is cleared before the first
  // assertion, so a failure cannot leave it on for later tests.
  mavo::sdk::framework::LegacySDKProxy::SetIsDebug(false);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->_debugBtn->GetGameObject()->ActiveSelf());
  EXPECT_EQ(view->_debugLevelIDText->text, Lm().LevelID());
  view->_debugCopyIDBtn->onClick.Invoke();
  EXPECT_EQ(engine::Application::ClipboardText(), Lm().LevelID()) << "the id is copied";
  // No time is stepped before the count is read, so this win skips the marker flight and the wave.
  view->_debugBtn->onClick.Invoke();
  EXPECT_EQ(successes, 1);
}

TEST_F(LevelViewTest, WithoutADebugBuildTheDeveloperButtonsStayHidden) {
  Remote({});
  LevelView* view = StartMainLevel(12);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->_debugBtn->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(view->_debugCopyIDBtn->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(view->_debugLevelIDText->GetGameObject()->ActiveSelf());
}

}  // namespace
}  // namespace game
