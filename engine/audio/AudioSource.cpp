/*
 * Plays one main clip and any number of one-shots, each as a Voice with its own id, clip and
 * position. Requests from the caller start, change or end voices, and each change is passed to the
 * current backend together with a fresh StateOf snapshot. Update moves the positions by frame time
 * and decides when a voice has finished; the backend is told and never asked. The source's own
 * pause and the listener's pause are kept apart, and either one silences the voices and stops
 * their clocks. A source is registered with AudioSystem for its whole life, so that listener
 * changes and backend switches reach it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

AudioSource::AudioSource() { AudioSystem::Register(this); }

// Voices, the pause flag and the pending start time are left at their defaults. The copy registers
// itself because AudioSystem lists sources by address.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour<AudioSource>(other),
      _clip(other._clip),
      _loop(other._loop),
      _mute(other._mute),
      _volume(other._volume),
      _pitch(other._pitch),
      _playOnAwake(other._playOnAwake),
      _spatialBlend(other._spatialBlend) {
  AudioSystem::Register(this);
}

AudioSource::~AudioSource() {
  // Normally stopped by OnDisable; this covers a source dropped without its lifecycle.
  VoiceState gone;
  if (_main) AudioSystem::Backend().Stop(_main->id, gone);
  for (const auto& voice : _oneShots) AudioSystem::Backend().Stop(voice.id, gone);
  // AudioSystem calls through its listed pointers on listener changes and backend switches, so the
  // entry must not outlive the object.
  AudioSystem::Unregister(this);
}

VoiceState AudioSource::StateOf(const Voice& voice) const {
  VoiceState state;
  state.source = Name();
  // Volume 0.5, scale 0.8 and listener 0.5 give 0.2. A one-shot's scale may exceed 1, so the
  // product can too; it is not clamped here.
  state.volume = _volume * voice.scale * AudioSystem::ListenerVolume();
  state.mute = _mute;
  state.loop = !voice.oneShot && _loop;
  state.oneShot = voice.oneShot;
  state.paused = _paused || AudioSystem::ListenerPaused();
  state.pitch = _pitch;
  state.time = voice.time;
  return state;
}

template <class Fn>
void AudioSource::ForEachVoice(Fn fn) {
  if (_main) fn(*_main);
  for (auto& voice : _oneShots) fn(voice);
}

bool AudioSource::CanPlay(const char* what) const {
  if (IsActiveAndEnabled()) return true;
  Log::Warning("AudioSource on '" + Name() + "': cannot " + what + " while the source or its object is inactive");
  return false;
}

// Needs a clip that is not null. The voice is announced to the backend here, but the caller must
// store it, or nothing will advance or end it.
AudioSource::Voice AudioSource::StartVoice(std::shared_ptr<const AudioClip> clip, double time, float scale,
                                           bool oneShot) {
  Voice voice;
  voice.id = AudioSystem::NewVoice();
  // The length is read before the clip is moved into the voice. A start at 10 s in a 4 s clip
  // becomes 4 s.
  voice.time = std::clamp(time, 0.0, clip->Length());
  voice.scale = scale;
  voice.oneShot = oneShot;
  voice.clip = std::move(clip);
  if (const Engine* engine = Engine::TryCurrent()) voice.startFrame = engine->Time().frameCount;
  AudioSystem::Backend().Play(voice.id, voice.clip, StateOf(voice));
  return voice;
}

// Only informs the backend; the caller removes the voice afterwards. The mixer cuts the sound on
// Stop but lets what is left play out on Finish.
void AudioSource::EndVoice(Voice& voice, bool finished) {
  if (finished) {
    AudioSystem::Backend().Finish(voice.id, StateOf(voice));
  } else {
    AudioSystem::Backend().Stop(voice.id, StateOf(voice));
  }
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  // Setting the same clip again neither interrupts it nor resets the start time.
  if (clip == _clip) return;
  _clip = std::move(clip);
  _startTime = 0;
  if (_main) {
    EndVoice(*_main, false);
    _main.reset();
  }
  // One-shots survive a clip change, and if they were paused they stay so. With no voice left
  // there is nothing to hold paused.
  if (_oneShots.empty()) _paused = false;
}

void AudioSource::SetLoop(bool loop) {
  if (loop == _loop) return;
  _loop = loop;
  if (_main) AudioSystem::Backend().SetLoop(_main->id, StateOf(*_main));
}

void AudioSource::SetMute(bool mute) {
  if (mute == _mute) return;
  _mute = mute;
  ForEachVoice([this](Voice& voice) { AudioSystem::Backend().SetMute(voice.id, StateOf(voice)); });
}

void AudioSource::SetVolume(float volume) {
  // NaN or infinity leaves the old volume in place.
  if (!std::isfinite(volume)) return;
  volume = std::clamp(volume, 0.0f, 1.0f);
  if (volume == _volume) return;
  _volume = volume;
  ForEachVoice([this](Voice& voice) { AudioSystem::Backend().SetVolume(voice.id, StateOf(voice)); });
}

void AudioSource::SetPitch(float pitch) {
  if (!std::isfinite(pitch)) return;
  // Pitch 0 is allowed: Update then advances by 0, so a voice short of its end stays where it is.
  pitch = std::clamp(pitch, 0.0f, 3.0f);
  if (pitch == _pitch) return;
  _pitch = pitch;
  ForEachVoice([this](Voice& voice) { AudioSystem::Backend().SetPitch(voice.id, StateOf(voice)); });
}

void AudioSource::SetSpatialBlend(float blend) {
  if (std::isfinite(blend)) _spatialBlend = std::clamp(blend, 0.0f, 1.0f);
}

// When paused with a main voice, this resumes it at its position. When only one-shots were paused,
// they resume and the clip then starts as well. When not paused, a running main voice is cut and
// started anew, while one-shots carry on.
void AudioSource::Play() {
  if (!CanPlay("play")) return;
  if (_paused) {
    bool resumesClip = _main.has_value();
    UnPause();
    if (resumesClip) return;
  }
  if (_main) {
    EndVoice(*_main, false);
    _main.reset();
  }
  if (!_clip) return;
  // The start time set by SetTime is used once: after SetTime(2) the first Play starts at 2 s and
  // the next at 0.
  _main = StartVoice(_clip, std::exchange(_startTime, 0.0), 1.0f, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!clip) {
    Log::Warning("AudioSource on '" + Name() + "': PlayOneShot was called without a clip");
    return;
  }
  if (!CanPlay("play a one-shot")) return;
  // A negative scale becomes 0 and a non-finite one 1. There is no upper limit: scale 2 on volume
  // 0.3 gives 0.6.
  float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 1.0f;
  _oneShots.push_back(StartVoice(std::move(clip), 0.0, scale, true));
}

void AudioSource::Pause() {
  // Pausing a source with no voices does nothing, so a later Play is not taken for a resume.
  if (_paused || (!_main && _oneShots.empty())) return;
  _paused = true;
  if (AudioSystem::ListenerPaused()) return;  // already silent
  ForEachVoice([this](Voice& voice) { AudioSystem::Backend().SetPaused(voice.id, StateOf(voice)); });
}

void AudioSource::UnPause() {
  if (!_paused) return;
  _paused = false;
  // Still silent under the listener's pause; ApplyListener sends the resume once that is lifted.
  if (AudioSystem::ListenerPaused()) return;
  ForEachVoice([this](Voice& voice) { AudioSystem::Backend().SetPaused(voice.id, StateOf(voice)); });
}

// The voices end before the flags are cleared, so the state sent with Stop still shows whether the
// source was paused. A repeated call, as from OnDisable and then OnDestroy, finds no voices and
// sends nothing.
void AudioSource::Stop() {
  ForEachVoice([this](Voice& voice) { EndVoice(voice, false); });
  _main.reset();
  _oneShots.clear();
  _paused = false;
  _startTime = 0;
}

bool AudioSource::IsPlaying() const { return !_paused && (_main || !_oneShots.empty()); }

double AudioSource::Time() const { return _main ? _main->time : _startTime; }

void AudioSource::SetTime(double seconds) {
  const auto& clip = _main ? _main->clip : _clip;
  double length = clip ? clip->Length() : 0.0;
  seconds = std::isfinite(seconds) ? std::clamp(seconds, 0.0, length) : 0.0;
  if (!_main) {
    _startTime = seconds;
    return;
  }
  // In a 4 s clip SetTime(9) is first clamped to 4. A looping voice then wraps to 0, while one
  // that does not loop stays at 4 and finishes at the next Update that advances it.
  if (_loop && seconds >= length) seconds = 0;
  _main->time = seconds;
  AudioSystem::Backend().Seek(_main->id, StateOf(*_main));
}

bool AudioSource::Advance(Voice& voice, double dt) {
  double length = voice.clip->Length();
  voice.time += dt;
  if (!voice.oneShot && _loop) {
    // With length 4, a position of 3.9 plus 0.3 wraps to 0.2. The zero-length case is kept apart
    // because fmod by 0 gives NaN.
    voice.time = length > 0 ? std::fmod(voice.time, length) : 0.0;
    return true;
  }
  if (voice.time < length) return true;
  // Pinned to the end, so the Finish event reports the clip's length and not the overshoot.
  voice.time = length;
  return false;
}

void AudioSource::Update() {
  if (!_main && _oneShots.empty()) return;
  if (_paused || AudioSystem::ListenerPaused()) return;
  const Engine* engine = Engine::TryCurrent();
  if (!engine) return;
  const FrameTime& frame = engine->Time();
  // A 0.02 s frame at pitch 1.5 moves each voice by 0.03 s.
  double dt = static_cast<double>(frame.unscaledDeltaTime) * _pitch;
  // A voice started during this frame begins counting with the next one.
  auto runsOut = [&](Voice& voice) { return voice.startFrame != frame.frameCount && !Advance(voice, dt); };
  if (_main && runsOut(*_main)) {
    EndVoice(*_main, true);
    _main.reset();
  }
  // The predicate runs once per voice, so each is advanced once, and Finish is sent while the
  // voice is still intact.
  std::erase_if(_oneShots, [&](Voice& voice) {
    if (!runsOut(voice)) return false;
    EndVoice(voice, true);
    return true;
  });
}

void AudioSource::OnEnable() {
  if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::ApplyListener(bool pauseChanged) {
  if (pauseChanged) {
    if (_paused) return;  // the source's own pause keeps it silent either way
    ForEachVoice([this](Voice& voice) { AudioSystem::Backend().SetPaused(voice.id, StateOf(voice)); });
  } else {
    // Sent to paused voices as well, so they resume at the right level.
    ForEachVoice([this](Voice& voice) { AudioSystem::Backend().SetVolume(voice.id, StateOf(voice)); });
  }
}

}  // namespace engine
