/*
 * Tests audio playback, clip loading, the mixer backend and haptics without needing audible
 * output. Most playback tests drive an AudioSource, advance its clock with engine.Step, and then
 * read the calls and state that the recorder kept. The mixer tests run the same sources against
 * real channels on a silent device. Audio and haptics state is static, so the audio fixture resets
 * it around each test and the haptics tests reset it themselves. Step lengths are chosen against
 * clip lengths, so changing one usually means changing the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetLoaders.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Haptics.h"
#include "engine/audio/MixerBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/FileSystem.h"
#include "engine/testing/ScopedEnv.h"
#include "engine/testing/TempDir.h"

using namespace engine;

namespace {

// A PCM WAV file: the 44-byte header and a ramp of samples.
Bytes MakeWav(int channels, int rate, int bits, int frames) {
  // Bytes per frame over all channels: 2 channels of 16 bits give 4.
  int blockAlign = channels * bits / 8;
  std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * blockAlign);
  Bytes out;
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  auto u32 = [&](std::uint32_t v) {
    // WAV numbers are little-endian, so the lowest byte goes first whatever the host's byte order.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  tag("RIFF");
  // The RIFF size leaves out its own 8 leading bytes, hence 44 - 8 = 36 plus the samples.
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  // A plain PCM format chunk has a 16-byte body, and the format tag 1 that follows means
  // uncompressed PCM.
  u32(16);
  u16(1);
  u16(static_cast<std::uint16_t>(channels));
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * blockAlign));
  u16(static_cast<std::uint16_t>(blockAlign));
  u16(static_cast<std::uint16_t>(bits));
  tag("data");
  u32(dataBytes);
  for (std::uint32_t i = 0; i < dataBytes; ++i) out.push_back(static_cast<std::uint8_t>(i * 7));
  return out;
}

// Uses EXPECT because ASSERT macros need a function returning void; the path comes back even when
// the write failed.
std::filesystem::path WriteFile(const TempDir& dir, const std::string& name, const Bytes& bytes) {
  auto path = dir / name;
  EXPECT_TRUE(FileSystem::WriteFileAtomic(path, bytes));
  return path;
}

// Plays a clip from its own Update, i.e. in the middle of a frame.
class PlaysInUpdate : public Behaviour<PlaysInUpdate> {
 public:
  AudioSource* source = nullptr;
  void Update() override {
    if (source && !done) source->Play();
    // Set even when source is null, so the source has to be assigned before the first frame or it
    // is not played at all.
    done = true;
  }
  bool done = false;
};

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // Runs before and after each test, so a test that changes the listener or switches to the mixer
  // leaves nothing behind.
  void Reset() {
    AudioSystem::UseRecorder();
    AudioListener::SetVolume(1);
    AudioListener::SetPause(false);
  }

  // Dereferences without a check, so it may be called only while the recorder is the active
  // output.
  AudioRecorder& Rec() { return *AudioSystem::Recorder(); }
  AudioEvent Last(AudioCall call) {
    auto event = Rec().Last(call);
    // Reports the failure and hands back an empty event, so callers can read its fields without
    // testing an optional first.
    if (!event) ADD_FAILURE() << "no " << AudioCallName(call) << " among\n" << Rec().Describe();
    return event.value_or(AudioEvent{});
  }

  // The clip is set after the component is added, so play on awake finds nothing to start and the
  // source stays silent until Play.
  AudioSource* MakeSource(const std::string& name, std::shared_ptr<const AudioClip> clip, bool loop = false) {
    auto* source = GameObject::Create(name)->AddComponent<AudioSource>();
    source->SetClip(std::move(clip));
    source->SetLoop(loop);
    return source;
  }

  Engine engine;
  std::shared_ptr<AudioClip> oneSecond = AudioClip::Create("one", 1.0);
};

}  // namespace

TEST_F(AudioTest, PlayReachesTheRecorderWithClipVolumeLoopAndMute) {
  struct Case {
    float volume;
    bool loop;
    bool mute;
  };
  for (const Case& c : {Case{0.5f, true, false}, Case{1.0f, false, true}, Case{0.0f, false, false}}) {
    // Drops earlier events so that Last can only find this case's Play.
    Rec().Clear();
    auto* source = MakeSource("speaker", oneSecond, c.loop);
    source->SetVolume(c.volume);
    source->SetMute(c.mute);
    // Moves the frame count on before playing, so the frame check below compares against a
    // different number in each case.
    engine.Step(0.1f);
    source->Play();
    auto play = Rec().Last(AudioCall::Play);
    ASSERT_TRUE(play) << Rec().Describe();
    EXPECT_EQ(play->clip, "one");
    EXPECT_EQ(play->state.source, "speaker");
    EXPECT_FLOAT_EQ(play->state.volume, c.volume);
    EXPECT_EQ(play->state.loop, c.loop);
    EXPECT_EQ(play->state.mute, c.mute);
    EXPECT_FALSE(play->state.oneShot);
    EXPECT_EQ(play->frame, engine.Time().frameCount);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(Rec().IsSounding("one"));
    // The source stays in the scene, so it is stopped here to keep it from satisfying the next
    // case's IsSounding check.
    source->Stop();
  }
}

TEST_F(AudioTest, ClipEndsAfterItsLengthOfUnscaledFrameTime) {
  engine.SetTimeScale(0);  // the audio clock ignores game time scale
  auto* source = MakeSource("speaker", oneSecond);
  source->Play();
  // Three steps of 0.25 reach 0.75 and the fourth reaches exactly 1.0; 0.25 has no rounding error
  // in binary, so the end falls on frame 4.
  for (int i = 0; i < 3; ++i) engine.Step(0.25f);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(source->Time(), 0.75, 1e-6);
  EXPECT_FALSE(Rec().Last(AudioCall::Finish));

  engine.Step(0.25f);
  EXPECT_FALSE(source->IsPlaying());
  auto finish = Rec().Last(AudioCall::Finish);
  ASSERT_TRUE(finish) << Rec().Describe();
  EXPECT_EQ(finish->clip, "one");
  EXPECT_EQ(finish->frame, 4);
  EXPECT_TRUE(Rec().Sounding().empty());
  // A clip that runs out is reported as Finish, and Stop is kept for playback that was cut short.
  EXPECT_FALSE(Rec().Last(AudioCall::Stop));
}

TEST_F(AudioTest, PlayDuringAFrameStartsCountingWithTheNextFrame) {
  auto* object = GameObject::Create("speaker");
  auto* starter = object->AddComponent<PlaysInUpdate>();  // updates before the source
  auto* source = object->AddComponent<AudioSource>();
  source->SetClip(oneSecond);
  starter->source = source;
  // Play happens inside this step, so its 0.5 seconds are not counted. The second step brings the
  // clock to 0.5 and the third to 1.0, where the clip ends.
  engine.Step(0.5f);
  ASSERT_TRUE(source->IsPlaying());
  EXPECT_DOUBLE_EQ(source->Time(), 0.0);
  engine.Step(0.5f);
  EXPECT_TRUE(source->IsPlaying());
  engine.Step(0.5f);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, LoopingClipKeepsPlayingAndWraps) {
  auto* source = MakeSource("music", oneSecond, true);
  source->Play();
  // Six steps of 0.4 make 2.4 seconds, which is two full loops and a position of 0.4.
  for (int i = 0; i < 6; ++i) engine.Step(0.4f);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(source->Time(), 0.4, 1e-5);
  EXPECT_FALSE(Rec().Last(AudioCall::Finish));

  // Looping switched off mid-play: the clip ends at its end.
  source->SetLoop(false);
  EXPECT_FALSE(Last(AudioCall::Loop).state.loop);
  // The position goes from 0.4 to 0.8, still inside the clip, and the next step passes 1.0 and
  // ends it.
  engine.Step(0.4f);
  EXPECT_TRUE(source->IsPlaying());
  engine.Step(0.4f);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, VolumeMuteAndListenerChangesOnAPlayingSourceAreRecorded) {
  auto* source = MakeSource("music", oneSecond, true);
  source->Play();
  // Removes the Play event, so the list compared below starts with the first volume change.
  Rec().Clear();

  source->SetVolume(0.3f);
  source->SetVolume(0.3f);  // unchanged: nothing to tell
  source->SetVolume(7.0f);  // clamped
  source->SetMute(true);
  AudioListener::SetVolume(0.5f);
  source->SetMute(false);

  std::vector<std::pair<AudioCall, float>> seen;
  for (const auto& e : Rec().Events()) seen.emplace_back(e.call, e.state.volume);
  // The recorded volume is source volume times listener volume: 7.0 is clamped to 1.0, and the
  // listener then halves it to 0.5. Muting leaves that number alone and travels in its own flag,
  // so the Mute events carry 1.0 and 0.5.
  std::vector<std::pair<AudioCall, float>> expected = {
      {AudioCall::Volume, 0.3f}, {AudioCall::Volume, 1.0f}, {AudioCall::Mute, 1.0f},
      {AudioCall::Volume, 0.5f}, {AudioCall::Mute, 0.5f}};
  ASSERT_EQ(seen, expected) << Rec().Describe();
  EXPECT_TRUE(Rec().Events(AudioCall::Mute).front().state.mute);
  EXPECT_FALSE(Rec().Events(AudioCall::Mute).back().state.mute);

  // A muted source keeps its clock: unmuting resumes at the current position.
  source->SetMute(true);
  engine.Step(0.25f);
  source->SetMute(false);
  EXPECT_NEAR(Last(AudioCall::Mute).state.time, 0.25, 1e-6);
}

TEST_F(AudioTest, PauseFreezesTheClockAndPlayResumesWithoutRestarting) {
  auto* source = MakeSource("music", oneSecond);
  source->Play();
  engine.Step(0.5f);
  source->Pause();
  EXPECT_FALSE(source->IsPlaying());
  // Five seconds would run out a one-second clip many times over if its clock were still moving.
  engine.Step(5.0f);
  EXPECT_NEAR(source->Time(), 0.5, 1e-6);

  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  // Continuing after a pause is recorded as Resume, so the count of Play events stays at one.
  EXPECT_EQ(Rec().Events(AudioCall::Play).size(), 1u) << Rec().Describe();
  EXPECT_TRUE(Rec().Last(AudioCall::Pause));
  EXPECT_NEAR(Last(AudioCall::Resume).state.time, 0.5, 1e-6);

  // The listener's pause holds every clock too, but sources still report playing.
  AudioListener::SetPause(true);
  EXPECT_TRUE(Last(AudioCall::Pause).state.paused);
  engine.Step(5.0f);
  EXPECT_TRUE(source->IsPlaying());
  AudioListener::SetPause(false);
  // From 0.5 this reaches 0.99, just short of the end, and the 0.02 that follows passes it. The
  // five seconds under the listener's pause must therefore have counted for nothing.
  engine.Step(0.49f);
  EXPECT_TRUE(source->IsPlaying());
  engine.Step(0.02f);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, SourceStopsWhenItsObjectOrItselfGoes) {
  struct Case {
    const char* name;
    std::function<void(AudioSource*)> act;
  };
  std::vector<Case> cases = {
      {"object deactivated", [](AudioSource* s) { s->GetGameObject()->SetActive(false); }},
      {"parent deactivated", [](AudioSource* s) { s->GetGameObject()->Parent()->SetActive(false); }},
      {"component disabled", [](AudioSource* s) { s->SetEnabled(false); }},
      {"object destroyed", [](AudioSource* s) { Destroy(s->GetGameObject()); }},
      {"component destroyed", [](AudioSource* s) { Destroy(s); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rec().Clear();
    // The extra parent lets one case deactivate an ancestor instead of the source's own object.
    auto* parent = GameObject::Create("parent");
    auto* source = GameObject::Create("speaker", parent)->AddComponent<AudioSource>();
    source->SetClip(oneSecond);
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(AudioClip::Create("shot", 1.0));
    c.act(source);
    // Counting after a step accepts a stop made at once or during the frame. At 0.1 seconds the
    // one-second shot can't finish by itself, so its end must be a Stop.
    engine.Step(0.1f);
    // One Stop for the looping clip and one for the one-shot, since both belong to the source.
    EXPECT_EQ(Rec().Events(AudioCall::Stop).size(), 2u) << Rec().Describe();
    EXPECT_TRUE(Rec().Sounding().empty());
    Destroy(parent);
    engine.Step(0.1f);
  }
}

TEST_F(AudioTest, EnablingAPlayOnAwakeSourceStartsItsClipAgain) {
  auto* source = MakeSource("music", oneSecond, true);
  source->Play();
  engine.Step(0.5f);
  source->SetEnabled(false);
  EXPECT_FALSE(source->IsPlaying());
  source->SetEnabled(true);
  EXPECT_TRUE(source->IsPlaying());
  // Enabling starts the clip from the beginning and does not continue from 0.5, where it was cut
  // off.
  EXPECT_DOUBLE_EQ(source->Time(), 0.0);

  // With this flag off, enabling the component again leaves it silent, so the restart above
  // depends on the flag.
  source->SetPlayOnAwake(false);
  source->SetEnabled(false);
  source->SetEnabled(true);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, InactiveSourceDoesNotPlayAndSaysWhy) {
  LogCapture log;
  auto* source = MakeSource("hidden", oneSecond);
  source->GetGameObject()->SetActive(false);
  source->Play();
  source->PlayOneShot(oneSecond);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(Rec().Events(AudioCall::Play).empty());
  // One line for Play and one for PlayOneShot, both naming the object.
  EXPECT_EQ(log.Count("AudioSource on 'hidden'"), 2);
}

TEST_F(AudioTest, PlayOneShotSoundsBesideTheSourcesOwnClip) {
  auto* source = MakeSource("speaker", AudioClip::Create("long", 2.0));
  source->SetVolume(0.8f);
  source->Play();
  engine.Step(0.1f);
  source->PlayOneShot(AudioClip::Create("shot", 0.5), 0.5f);

  auto shot = Rec().Last(AudioCall::Play);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->clip, "shot");
  EXPECT_TRUE(shot->state.oneShot);
  EXPECT_FALSE(shot->state.loop);
  // The scale passed to PlayOneShot multiplies the source volume: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(shot->state.volume, 0.4f);
  EXPECT_TRUE(Rec().Events(AudioCall::Stop).empty()) << Rec().Describe();
  EXPECT_EQ(source->Clip()->Name(), "long");

  // Long enough to end the 0.5-second shot, while the source's own clip moves from 0.1 to 0.6 of
  // its 2 seconds.
  engine.Step(0.5f);
  EXPECT_EQ(Last(AudioCall::Finish).clip, "shot");
  EXPECT_TRUE(Rec().IsSounding("long"));
  EXPECT_NEAR(source->Time(), 0.6, 1e-6);
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioTest, ChangingTheClipStopsTheOldOneAndPlayStartsTheNew) {
  auto* source = MakeSource("music", oneSecond, true);
  source->Play();
  // Setting a clip stops the old one immediately but does not start the new one. The loop setting
  // belongs to the source and carries over.
  source->SetClip(AudioClip::Create("level", 3.0));
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(Last(AudioCall::Stop).clip, "one");
  source->Play();
  EXPECT_EQ(Last(AudioCall::Play).clip, "level");
  EXPECT_TRUE(Last(AudioCall::Play).state.loop);
}

TEST_F(AudioTest, ClonedSourceKeepsSettingsAndStartsOnItsOwn) {
  auto* original = MakeSource("template", oneSecond, true);
  original->SetVolume(0.25f);

  // The copy already holds a clip when it wakes, unlike a source from MakeSource, so play on awake
  // starts it. The one Play event is therefore the copy's.
  auto* copy = Instantiate(original->GetGameObject())->GetComponent<AudioSource>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Clip(), oneSecond);
  EXPECT_TRUE(copy->Loop());
  EXPECT_FLOAT_EQ(copy->Volume(), 0.25f);
  EXPECT_TRUE(copy->IsPlaying());  // play on awake
  EXPECT_FALSE(original->IsPlaying());
  EXPECT_EQ(Rec().Events(AudioCall::Play).size(), 1u);
}

TEST_F(AudioTest, SetTimeMovesThePlayheadOrWherePlayStarts) {
  auto* source = MakeSource("music", AudioClip::Create("song", 10.0));
  // Set before Play, the time is kept as the starting point; set during playback, as with 9.5
  // below, it is recorded as a Seek.
  source->SetTime(4.0);
  source->Play();
  EXPECT_DOUBLE_EQ(Last(AudioCall::Play).state.time, 4.0);
  source->SetTime(9.5);
  EXPECT_DOUBLE_EQ(Last(AudioCall::Seek).state.time, 9.5);
  // 9.5 + 0.5 reaches the 10-second length, so the clip ends here. The negative time after it is
  // clamped to 0.
  engine.Step(0.5f);
  EXPECT_FALSE(source->IsPlaying());
  source->SetTime(-3.0);
  EXPECT_DOUBLE_EQ(source->Time(), 0.0);
}

TEST(AudioClipTest, WavFileLoadsWithItsFormatAndLength) {
  struct Case {
    int channels, rate, bits, frames;
    double length;
  };
  TempDir dir;
  // The expected length is frames divided by rate, for example 11025 / 22050 = 0.5, and does not
  // depend on channels or bits.
  for (const Case& c : {Case{1, 8000, 16, 4000, 0.5}, Case{2, 22050, 8, 11025, 0.5}, Case{1, 44100, 16, 44100, 1.0},
                        Case{2, 48000, 16, 12000, 0.25}}) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz x" + std::to_string(c.channels));
    auto path = WriteFile(dir, "tone.wav", MakeWav(c.channels, c.rate, c.bits, c.frames));
    auto clip = AudioClip::LoadFromFile(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "tone");
    EXPECT_NEAR(clip->Length(), c.length, 0.002);
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_EQ(clip->Frequency(), c.rate);
    // The tolerance is two milliseconds of frames, 16 at 8000 Hz and 96 at 48000 Hz, which leaves
    // room for rounding in conversion.
    EXPECT_NEAR(static_cast<double>(clip->Samples()), c.frames, c.rate * 0.002);
    EXPECT_TRUE(clip->HasData());
    EXPECT_EQ(clip->Data().size() % AudioClip::kMixFrameBytes, 0u);
  }
}

TEST(AudioClipTest, DamagedOrMissingFileGivesNoClipAndALogLine) {
  TempDir dir;
  Bytes good = MakeWav(1, 8000, 16, 800);
  // Twenty bytes end right after the size field of the format chunk, before its body.
  Bytes truncated(good.begin(), good.begin() + 20);
  Bytes noChannels = good;
  // Byte 22 is the low byte of the channel count. The high byte is already 0 for mono, so the
  // header now declares no channels.
  noChannels[22] = 0;
  Bytes hugeChunk = good;
  // Read as little-endian this is 0x7fffffff, a chunk of about 2 GB in a file of 1644 bytes.
  hugeChunk[16] = 0xff, hugeChunk[17] = 0xff, hugeChunk[18] = 0xff, hugeChunk[19] = 0x7f;  // "fmt " size
  Bytes badOgg = {'O', 'g', 'g', 'S', 0, 2, 0, 0};
  Bytes noise;
  // Computed bytes keep the input the same on each run, and the first one, 7, already rules out a
  // RIFF tag.
  for (int i = 0; i < 500; ++i) noise.push_back(static_cast<std::uint8_t>(i * 31 + 7));
  struct Case {
    const char* name;
    Bytes bytes;
  };
  std::vector<Case> cases = {{"noise.wav", noise},     {"truncated.wav", truncated}, {"nochannels.wav", noChannels},
                             {"huge.wav", hugeChunk},  {"bad.ogg", badOgg},          {"empty.ogg", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so an error logged for an earlier file can't satisfy this
    // check.
    LogCapture log;
    auto path = WriteFile(dir, c.name, c.bytes);
    EXPECT_FALSE(AudioClip::LoadFromFile(path));
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.name));
  }
  LogCapture log;
  EXPECT_FALSE(AudioClip::LoadFromFile(dir / "missing.wav"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "missing.wav"));
}

TEST(AudioClipTest, AudioAssetLoaderGivesClipsAndThrowsForDamagedFiles) {
  TempDir dir;
  // Has to come before Find, which looks the loader up by its type name.
  AudioClip::RegisterAssetLoader();
  auto loader = AssetLoaders::Find("audio");
  ASSERT_TRUE(loader);
  AssetEntry entry;
  entry.key = "sfx/btn";
  entry.type = "audio";
  AssetLoadRequest good{entry, WriteFile(dir, "btn.wav", MakeWav(1, 8000, 16, 800)), typeid(void)};
  auto clip = loader->load(good).As<AudioClip>();
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Name(), "btn");
  EXPECT_NEAR(clip->Length(), 0.1, 0.002);

  // Sixty-four bytes of value 1 hold no WAV header. The loader throws for them, whereas
  // LoadFromFile returns null, so callers of the two need different error handling.
  AssetLoadRequest bad{entry, WriteFile(dir, "bad.wav", Bytes(64, 1)), typeid(void)};
  EXPECT_THROW(loader->load(bad), std::runtime_error);
}

TEST_F(AudioTest, InitializeRecordsWhenHeadlessOrTheDriverIsSilent) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  for (bool headless : {true, false}) {
    SCOPED_TRACE(headless ? "headless" : "dummy driver");
    LogCapture log;
    // Leaves the recorder chosen by SetUp where a silent device is available, so that the recorder
    // found afterwards is Initialize's doing.
    AudioSystem::UseSilentMixer();
    EXPECT_EQ(AudioSystem::Initialize(headless), AudioOutput::Recorder);
    ASSERT_NE(AudioSystem::Recorder(), nullptr);
    EXPECT_EQ(AudioSystem::Mixer(), nullptr);
    EXPECT_TRUE(log.Contains("recorded only"));
    auto* source = MakeSource("speaker", oneSecond);
    source->Play();
    EXPECT_TRUE(Rec().IsSounding("one"));
    // Clips still decode for the recorder.
    TempDir dir;
    EXPECT_TRUE(AudioClip::LoadFromFile(WriteFile(dir, "a.wav", MakeWav(1, 8000, 16, 80))));
  }
}

// The mixer backend on the silent dummy device: the same calls, real mixer channels.
class AudioMixerTest : public AudioTest {
 protected:
  void SetUp() override {
    // Must run first: the base SetUp selects the recorder and would undo the switch to the mixer
    // below.
    AudioTest::SetUp();
    if (!AudioSystem::UseSilentMixer()) GTEST_SKIP() << "no silent audio device";
    TempDir dir;
    // 8000 frames at 8000 Hz give one second. The folder goes away when SetUp returns, so the clip
    // has to play from memory.
    clip = AudioClip::LoadFromFile(WriteFile(dir, "tone.wav", MakeWav(1, 8000, 16, 8000)));
    ASSERT_TRUE(clip);
  }
  MixerBackend& Mixer() { return *AudioSystem::Mixer(); }
  std::shared_ptr<AudioClip> clip;
};

TEST_F(AudioMixerTest, VoicesGetChannelsThatFollowTheSource) {
  auto* source = MakeSource("music", clip, true);
  source->SetVolume(0.5f);
  source->Play();
  auto voices = Mixer().Voices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_TRUE(voices[0].playing);
  // Channel volume runs up to 128, so 0.5 gives 64. With the listener also at 0.5 the product is
  // 0.25, which gives 32.
  EXPECT_EQ(voices[0].volume, 64);

  source->SetMute(true);
  // Voices are fetched again after each change because the local list above is a copy.
  EXPECT_EQ(Mixer().Voices()[0].volume, 0);
  source->SetMute(false);
  AudioListener::SetVolume(0.5f);
  EXPECT_EQ(Mixer().Voices()[0].volume, 32);
  source->Pause();
  EXPECT_TRUE(Mixer().Voices()[0].paused);
  source->UnPause();
  EXPECT_FALSE(Mixer().Voices()[0].paused);
  source->SetTime(0.5);  // a looping seek plays a rotated copy
  EXPECT_TRUE(Mixer().Voices()[0].playing);

  source->Stop();
  EXPECT_TRUE(Mixer().Voices().empty());

  // A clip that ends on the clock leaves its channel to drain; the next voice still gets one.
  source->SetLoop(false);
  source->Play();
  // Exactly the clip's length, so the voice ends on the engine clock, whatever the device has
  // played by then.
  engine.Step(1.0f);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(Mixer().Voices().empty());
  source->Play();
  ASSERT_EQ(Mixer().Voices().size(), 1u);
  EXPECT_GE(Mixer().Voices()[0].channel, 0);
}

TEST_F(AudioMixerTest, ManyVoicesAddChannelsAndFinishedOnesAreReused) {
  std::vector<AudioSource*> sources;
  for (int i = 0; i < 40; ++i) {
    sources.push_back(MakeSource("fx" + std::to_string(i), clip, true));
    sources.back()->Play();
    // Each source holds two voices, but the one-shot has no samples to put on a channel, so 40 of
    // them count as playing.
    sources.back()->PlayOneShot(AudioClip::Create("silent", 0.1));  // no samples: clock only
  }
  EXPECT_GE(Mixer().AllocatedChannels(), 40);
  int playing = 0;
  for (const auto& voice : Mixer().Voices()) playing += voice.playing ? 1 : 0;
  EXPECT_EQ(playing, 40);

  // Outlasts the 0.1-second one-shots, while the looping clips go on.
  engine.Step(0.2f);
  EXPECT_EQ(Mixer().Voices().size(), 40u);  // the one-shots ended on the clock

  int allocated = Mixer().AllocatedChannels();
  for (auto* source : sources) source->Stop();
  EXPECT_TRUE(Mixer().Voices().empty());
  for (auto* source : sources) source->Play();
  // Playing the 40 clips again must not raise the count, which shows that stopped channels were
  // taken up again.
  EXPECT_EQ(Mixer().AllocatedChannels(), allocated);
}

TEST(HapticsTest, EachKindReachesTheActuatorInTheOrderPlayed) {
  Haptics::Reset();
  const std::vector<std::pair<HapticType, const char*>> kinds = {
      {HapticType::Selection, "Selection"},       {HapticType::Success, "Success"},
      {HapticType::Warning, "Warning"},           {HapticType::Failure, "Failure"},
      {HapticType::LightImpact, "LightImpact"},   {HapticType::MediumImpact, "MediumImpact"},
      {HapticType::HeavyImpact, "HeavyImpact"}};
  std::vector<HapticType> played;
  // The index runs to kHapticTypeCount, so a new kind needs a row in the table above, at the
  // position equal to its enum value, or the loop reads past the end.
  for (int i = 0; i < kHapticTypeCount; ++i) {
    EXPECT_EQ(static_cast<int>(kinds[i].first), i);
    EXPECT_STREQ(HapticTypeName(kinds[i].first), kinds[i].second);
    Haptics::Play(kinds[i].first);
    played.push_back(kinds[i].first);
  }
  // Repeats a kind that was already played, to show that duplicates are delivered again and not
  // merged.
  Haptics::Play(HapticType::LightImpact);
  played.push_back(HapticType::LightImpact);
  EXPECT_EQ(Haptics::Delivered(), played);
  Haptics::Reset();
}

TEST(HapticsTest, DisabledUnsupportedOrUnknownKindsAreRecordedButNotDelivered) {
  Haptics::Reset();
  Haptics::Prepare();
  EXPECT_TRUE(Haptics::IsPrepared());
  Haptics::SetEnabled(false);
  Haptics::Play(HapticType::HeavyImpact);
  Haptics::SetEnabled(true);
  Haptics::SetSupported(false);
  Haptics::Play(HapticType::Selection);
  Haptics::SetSupported(true);
  // Outside the valid values 0 to 6, so it is recorded as a Play but not delivered.
  Haptics::Play(static_cast<HapticType>(9));
  Haptics::Play(HapticType::Success);
  Haptics::Release();
  EXPECT_FALSE(Haptics::IsPrepared());

  EXPECT_EQ(Haptics::Delivered(), std::vector<HapticType>{HapticType::Success});
  std::vector<HapticCall> calls;
  for (const auto& e : Haptics::Events()) calls.push_back(e.call);
  // Four Play calls are listed although one was delivered. Changing the supported flag adds no
  // event, while each SetEnabled does.
  EXPECT_EQ(calls, (std::vector<HapticCall>{HapticCall::Prepare, HapticCall::SetEnabled, HapticCall::Play,
                                            HapticCall::SetEnabled, HapticCall::Play, HapticCall::Play,
                                            HapticCall::Play, HapticCall::Release}));
  Haptics::Reset();
}
