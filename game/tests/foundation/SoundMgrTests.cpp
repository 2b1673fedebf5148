/*
 * Checks how SoundMgr turns play, mute and volume calls into output, using a recorder in place of
 * a sound device. Most tests build a manager with short made-up clips through Make, step the
 * engine by fixed frames and read back the recorded events and the counts of active and idle
 * sources. Settings go through Preferences, so a test that needs stored values must write them
 * before the manager is made. The later fixture switches to the packaged assets and lets
 * SoundMgr::Instance create the manager, and its last test plays through the real mixer on a
 * silent device.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "game/foundation/SoundDefine.h"
#include "game/foundation/SoundMgr.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

using engine::AudioCall;
using ClipType = SoundMgr::ClipType;
// Seconds per frame, so a clip of 1.0 s lasts about ten frames. The frame counts below are chosen
// against the clip lengths in Make.
constexpr float kFrame = 0.1f;

class SoundMgrTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    engine::AudioSystem::UseRecorder();
  }
  // The recorder is put back because a test may have switched the output to the mixer, and the
  // next one expects to record.
  void TearDown() override {
    FoundationTest::TearDown();
    engine::AudioSystem::UseRecorder();
  }

  // A manager on a scene object that carries its own clips, as the game scene sets it up.
  SoundMgr* Make() {
    engine::GameObject* object = engine::GameObject::Create("SoundMgr");
    // Kept inactive until both clip lists are filled, so that the manager starts up with its clips
    // in place.
    object->SetActive(false);
    SoundMgr* manager = object->AddComponent<SoundMgr>();
    // The order matters: ClipType::Normal plays the first entry and ClipType::NL_BG the second.
    manager->clips = {engine::AudioClip::Create("home", 30), engine::AudioClip::Create("level", 30)};
    // Lengths in seconds. They decide when a source is given back, so changing one means checking
    // the frame counts in the tests that play it.
    manager->effectClips = {engine::AudioClip::Create("btn", 1.0), engine::AudioClip::Create("wrong", 0.5),
                            engine::AudioClip::Create("hint", 2.0)};
    object->SetActive(true);
    return manager;
  }
  // For tests that leave the recorder as the output; the mixer test does not use it.
  static engine::AudioRecorder& Rec() { return *engine::AudioSystem::Recorder(); }
  static engine::Preferences& Prefs() { return engine::Preferences::Instance(); }

  engine::LogCapture log;
};

TEST_F(SoundMgrTest, WithNoStoredPreferencesMusicPlaysAtOneAndEffectsAtTheDefault) {
  SoundMgr* sound = Make();
  EXPECT_FALSE(sound->IsMusicMute());
  EXPECT_FALSE(sound->IsSoundMute());
  EXPECT_FLOAT_EQ(sound->MusicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(sound->SoundVolume(), 0.55f);
  // These five are effect sources made up front. The music source is not among them: the mixer
  // test finds five idle while music plays.
  EXPECT_EQ(sound->SourceCount(), 5u);
  EXPECT_TRUE(sound->MusicSource()->Loop());

  sound->PlayMusic(ClipType::Normal);
  sound->PlaySound(SoundDefine::SOUND_BTN_CLICK);
  auto music = Rec().EventsFor("home");
  ASSERT_FALSE(music.empty()) << Rec().Describe();
  // The front event is the clip's first, so its state shows the settings in force when playing
  // began.
  EXPECT_FLOAT_EQ(music.front().state.volume, 1.0f);
  EXPECT_TRUE(music.front().state.loop);
  auto effect = Rec().EventsFor("btn");
  ASSERT_FALSE(effect.empty()) << Rec().Describe();
  EXPECT_FLOAT_EQ(effect.front().state.volume, 0.55f);
  EXPECT_FALSE(effect.front().state.loop);
}

TEST_F(SoundMgrTest, StoredSettingsAreReadAndAMuteFlagIsOnlyExactlyOne) {
  // Only 1 means muted, so 2 reads as not muted.
  Prefs().SetInt(SoundMgr::KEY_MUSIC_MUTE, 2);
  Prefs().SetInt(SoundMgr::KEY_SOUND_MUTE, 1);
  Prefs().SetFloat(SoundMgr::KEY_MUSIC_VOLUME, 0.25f);
  Prefs().SetFloat(SoundMgr::KEY_SOUND_VOLUME, 0.5f);
  SoundMgr* sound = Make();
  EXPECT_FALSE(sound->IsMusicMute());
  EXPECT_TRUE(sound->IsSoundMute());
  EXPECT_FLOAT_EQ(sound->MusicSource()->Volume(), 0.25f);
  sound->PlaySound("btn");
  EXPECT_TRUE(Rec().EventsFor("btn").empty()) << "muted effects play nothing";
  sound->SetSoundMute(false);
  // The stored 0.5 times the caller's 0.5 gives the 0.25 expected below.
  sound->PlaySound("btn", 0.5f);
  ASSERT_FALSE(Rec().EventsFor("btn").empty());
  EXPECT_FLOAT_EQ(Rec().EventsFor("btn").front().state.volume, 0.25f) << "setting x the caller's factor";
}

TEST_F(SoundMgrTest, SixEffectsInOneClipLengthUseSixSourcesAndAllReturnToThePool) {
  SoundMgr* sound = Make();
  // Starts lie 0.1 s apart and each clip lasts 1.0 s, so after the sixth step, at 0.6 s, none has
  // ended. The five sources made at the start are all taken and a sixth has to be added.
  for (int i = 0; i < 6; ++i) {
    sound->PlaySound("btn");
    engine.Step(kFrame);
  }
  EXPECT_EQ(sound->ActiveSourceCount(), 6u);
  EXPECT_EQ(sound->IdleSourceCount(), 0u);
  EXPECT_EQ(Rec().Sounding().size(), 6u);
  // The last effect began at 0.5 s and ends at 1.5 s; these 1.2 s bring the time to 1.8 s, past
  // every end.
  engine.RunFrames(12, kFrame);
  EXPECT_EQ(sound->ActiveSourceCount(), 0u);
  EXPECT_EQ(sound->IdleSourceCount(), 6u) << "the sixth source stays in the pool";
  sound->PlaySound("wrong");
  EXPECT_EQ(sound->SourceCount(), 6u) << "an idle source is reused";
}

TEST_F(SoundMgrTest, ALoopingEffectKeepsItsSource) {
  SoundMgr* sound = Make();
  sound->PlaySound("wrong", 1.0f, true);
  // Two seconds are four lengths of this 0.5 s clip; without looping its source would long be
  // idle.
  engine.RunFrames(20, kFrame);
  EXPECT_EQ(sound->ActiveSourceCount(), 1u);
  EXPECT_TRUE(Rec().IsSounding("wrong"));
}

TEST_F(SoundMgrTest, AnUnknownClipLogsAndPlaysNothing) {
  SoundMgr* sound = Make();
  sound->PlaySound("x");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Sound clip not found: x"));
  EXPECT_TRUE(Rec().Events(AudioCall::Play).empty());
  // The name is looked up before a source is taken, or a failed play would leave one active.
  EXPECT_EQ(sound->ActiveSourceCount(), 0u);
}

TEST_F(SoundMgrTest, MusicMutedFromTheStartGetsNoClipUntilTheNextPlayMusic) {
  Prefs().SetInt(SoundMgr::KEY_MUSIC_MUTE, 1);
  SoundMgr* sound = Make();
  sound->PlayMusic(ClipType::NL_BG);
  // A muted PlayMusic does not even assign the clip, so there is nothing for the unmute below to
  // bring back; the music has to be asked for again.
  EXPECT_EQ(sound->MusicSource()->Clip(), nullptr);
  sound->SetMusicMute(false);
  EXPECT_EQ(Prefs().GetInt(SoundMgr::KEY_MUSIC_MUTE), 0);
  EXPECT_TRUE(Rec().Events(AudioCall::Play).empty()) << "unmuting alone makes no sound";
  sound->PlayMusic(ClipType::NL_BG);
  EXPECT_TRUE(Rec().IsSounding("level"));
}

TEST_F(SoundMgrTest, MusicMutedWhilePlayingRunsOnSilentlyAndIsNotRestarted) {
  SoundMgr* sound = Make();
  sound->PlayMusic(ClipType::Normal);
  engine.RunFrames(10, kFrame);
  // Muting music that already plays only sets the source's mute flag, and its position moves on.
  sound->SetMusicMute(true);
  EXPECT_TRUE(sound->MusicSource()->IsPlaying());
  EXPECT_TRUE(Rec().Sounding().front().state.mute);
  sound->PlayMusic(ClipType::Normal);
  sound->SetMusicMute(false);
  EXPECT_FALSE(Rec().Sounding().front().state.mute);
  // Ten frames bring the music to about 1.0 s. The bound of 0.9 leaves room for rounding, while a
  // restart would have put the position back to zero.
  EXPECT_GT(sound->MusicSource()->Time(), 0.9) << "audible again where it had got to";

  // This pauses rather than ends the music: the source keeps its clip and position, and only
  // ResumeBackMusic sets it going again.
  sound->StopBackMusic();
  sound->PlayMusic(ClipType::Normal);
  EXPECT_TRUE(sound->MusicSource()->IsPaused()) << "the same clip is not restarted, even when paused";
  // One Play in all, from the first PlayMusic; the later calls with the same clip added none.
  EXPECT_EQ(Rec().Events(AudioCall::Play).size(), 1u);
  sound->ResumeBackMusic();
  EXPECT_TRUE(sound->MusicSource()->IsPlaying());

  // A different clip does replace the current one. Both use the single music source, so "home"
  // falls silent.
  sound->PlayMusic(ClipType::NL_BG);
  EXPECT_EQ(sound->MusicSource()->Clip(), sound->clips[1]);
  EXPECT_TRUE(Rec().IsSounding("level"));
  EXPECT_FALSE(Rec().IsSounding("home"));
}

TEST_F(SoundMgrTest, MutingEffectsLeavesPlayingOnesAndVolumeReachesEverySource) {
  SoundMgr* sound = Make();
  sound->PlaySound("hint");
  // The mute flag is looked at when an effect starts, so "hint", 2.0 s long, plays to its end.
  sound->SetSoundMute(true);
  EXPECT_EQ(Prefs().GetInt(SoundMgr::KEY_SOUND_MUTE), 1);
  EXPECT_TRUE(Rec().IsSounding("hint"));
  // Stores the value and also applies it to sources that are sounding, so no new play is needed to
  // hear it.
  sound->SetSoundVolume(0.2f);
  EXPECT_FLOAT_EQ(Prefs().GetFloat(SoundMgr::KEY_SOUND_VOLUME), 0.2f);
  EXPECT_FLOAT_EQ(Rec().Sounding().front().state.volume, 0.2f) << "the active source";
  sound->SetSoundMute(false);
  sound->PlaySound("btn");
  EXPECT_FLOAT_EQ(Rec().EventsFor("btn").front().state.volume, 0.2f) << "an idle source";
  sound->SetMusicVolume(0.4f);
  EXPECT_FLOAT_EQ(sound->MusicSource()->Volume(), 0.4f);
  EXPECT_FLOAT_EQ(Prefs().GetFloat(SoundMgr::KEY_MUSIC_VOLUME), 0.4f);
}

TEST_F(SoundMgrTest, ALaterClipOfTheSameNameReplacesTheEarlier) {
  engine::GameObject* object = engine::GameObject::Create("SoundMgr");
  object->SetActive(false);
  SoundMgr* sound = object->AddComponent<SoundMgr>();
  auto second = engine::AudioClip::Create("btn", 0.3);
  sound->effectClips = {engine::AudioClip::Create("btn", 1.0), second};
  object->SetActive(true);
  sound->PlaySound("btn");
  // 0.4 s is past the later clip's 0.3 s but well short of the earlier one's 1.0 s, so an empty
  // active list shows which of the two was played.
  engine.RunFrames(4, kFrame);
  EXPECT_EQ(sound->ActiveSourceCount(), 0u) << "returned after the later clip's 0.3 s";
}

TEST_F(SoundMgrTest, APendingReturnAfterDestructionDoesNothing) {
  SoundMgr* sound = Make();
  // A baseline, since the engine may have routines of its own. Each played effect adds one that
  // waits for its clip to end and then returns the source.
  const std::size_t before = engine.GetScheduler().RunningRoutines();
  sound->PlaySound("btn");
  ASSERT_EQ(engine.GetScheduler().RunningRoutines(), before + 1) << "the clip's return waits";
  engine::Destroy(sound);
  // Destroy takes effect with the frame, so one step is needed before the count is back.
  engine.RunFrames(1, kFrame);
  EXPECT_EQ(engine.GetScheduler().RunningRoutines(), before) << "the return went with its manager";
  engine.RunFrames(15, kFrame);  // past the clip's end
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "")) << "nothing ran for the gone manager";
}

// The packaged clip set, as a manager made on demand takes it.
class PackagedSoundTest : public SoundMgrTest {
 protected:
  // The path has to change before the catalogue is reset, so that the catalogue is set up again
  // from the packaged assets.
  void SetUp() override {
    SoundMgrTest::SetUp();
    _previousAssets = engine::Paths::AssetsPath();
    engine::Paths::SetAssetsPath(engine::Paths::DefaultAssetsPath());
    engine::AssetCatalogue::ResetDefault();
  }
  // Undone in the same order as it was set, path first and then catalogue, so that later tests do
  // not find the packaged clips.
  void TearDown() override {
    SoundMgrTest::TearDown();
    engine::Paths::SetAssetsPath(_previousAssets);
    engine::AssetCatalogue::ResetDefault();
  }
  std::filesystem::path _previousAssets;
};

TEST_F(PackagedSoundTest, EveryEffectNameThatTheGamePlaysIsPackaged) {
  SoundMgr* sound = SoundMgr::Instance();
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(sound->clips.size(), 2u);
  EXPECT_TRUE(sound->clips[0] && sound->clips[1]);
  std::vector<std::string> names = {
      SoundDefine::SOUND_STAR_WIN, SoundDefine::SOUND_BANG,     SoundDefine::SOUND_FAIL,
      SoundDefine::SOUND_WRONG,    SoundDefine::SOUND_BTN_CLICK, SoundDefine::SOUND_ATTENTION,
      SoundDefine::SOUND_HINT,     SoundDefine::SOUND_ACHIEVE,  SoundDefine::SOUND_EVENT_COMPLETE,
      SoundDefine::SOUND_CHEST_OPEN, SoundDefine::SOUND_COIN_COLLECT, SoundDefine::SOUND_STAGE};
  // The numbered sounds count from 1 up to and including kFindSoundCount; number 7 is "find_7".
  for (int i = 1; i <= SoundDefine::kFindSoundCount; ++i) names.push_back(SoundDefine::GetFindSound(i));
  EXPECT_EQ(SoundDefine::GetFindSound(7), "find_7");
  for (const auto& name : names) EXPECT_TRUE(sound->HasClip(name)) << name;
}

TEST_F(PackagedSoundTest, APlayedEffectReachesTheOutputAndEndsWithItsClip) {
  SoundMgr* sound = SoundMgr::Instance();
  sound->PlayMusic(ClipType::Normal);
  sound->PlaySound(SoundDefine::GetFindSound(1));
  EXPECT_TRUE(Rec().IsSounding("find_1")) << Rec().Describe();
  EXPECT_TRUE(Rec().IsSounding("bgm_home"));
  auto play = Rec().EventsFor("find_1").front();
  EXPECT_EQ(play.call, AudioCall::Play);
  EXPECT_FLOAT_EQ(play.state.volume, 0.55f);
  // Half a second must outlast "find_1"; a longer packaged clip would need more frames here.
  engine.RunFrames(5, kFrame);
  EXPECT_FALSE(Rec().IsSounding("find_1"));
  // Finish as the last event means the clip ran out by itself.
  EXPECT_EQ(Rec().EventsFor("find_1").back().call, AudioCall::Finish);
  EXPECT_TRUE(Rec().IsSounding("bgm_home")) << "the music loops on";
}

TEST_F(PackagedSoundTest, TheMixerPlaysThePackagedClipsOnASilentDevice) {
  // A machine without audio skips this test instead of failing it.
  if (!engine::AudioSystem::UseSilentMixer()) GTEST_SKIP() << "no audio device, not even the dummy one";
  SoundMgr* sound = SoundMgr::Instance();
  sound->PlayMusic(ClipType::NL_BG);
  sound->PlaySound(SoundDefine::SOUND_BTN_CLICK);
  EXPECT_TRUE(sound->MusicSource()->IsPlaying());
  engine.RunFrames(3, kFrame);
  EXPECT_EQ(sound->IdleSourceCount(), 5u) << "the click is over";
  // Closes the mixer's device before TearDown goes back to the recorder.
  engine::AudioSystem::Shutdown();
}

}  // namespace
}  // namespace game
