/*
 * Turns each backend call into an AudioEvent and keeps the events in call order. The call
 * overrides all end in Record, which stamps the engine's frame and time, appends to _events and
 * keeps _sounding, a map holding the latest event of each voice played and not yet ended. Play has
 * to come first for a voice, since only Play is given the clip; later events copy the name from
 * the map. The queries filter one of these two containers and return copies.
 */
#include "engine/audio/AudioRecorder.h"

#include <fmt/format.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

namespace engine {

const char* AudioCallName(AudioCall call) {
  switch (call) {
    case AudioCall::Play: return "Play";
    case AudioCall::Stop: return "Stop";
    case AudioCall::Finish: return "Finish";
    case AudioCall::Pause: return "Pause";
    case AudioCall::Resume: return "Resume";
    case AudioCall::Volume: return "Volume";
    case AudioCall::Mute: return "Mute";
    case AudioCall::Loop: return "Loop";
    case AudioCall::Pitch: return "Pitch";
    case AudioCall::Seek: return "Seek";
  }
  return "?";
}

void AudioRecorder::Record(AudioCall call, VoiceId voice, const VoiceState& state) {
  AudioEvent event;
  event.call = call;
  event.voice = voice;
  event.state = state;
  // Looked up before the erase below, so a Stop or Finish event still carries its clip name. An
  // unknown voice gets an empty name.
  if (auto it = _sounding.find(voice); it != _sounding.end()) event.clip = it->second.clip;
  if (const Engine* engine = Engine::TryCurrent()) {
    event.frame = engine->Time().frameCount;
    event.unscaledTime = engine->Time().unscaledTime;
  }
  if (call == AudioCall::Stop || call == AudioCall::Finish) {
    _sounding.erase(voice);
  } else if (auto it = _sounding.find(voice); it != _sounding.end()) {
    // Only a voice already in the map is refreshed: a Volume call for an id that was never played
    // is logged but does not make it sounding.
    it->second = event;
  }
  _events.push_back(std::move(event));
}

void AudioRecorder::Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, const VoiceState& state) {
  AudioEvent started;
  started.voice = voice;
  started.clip = clip ? clip->Name() : std::string();
  // Seeds the entry with the clip name so that Record can find it; Record then overwrites the
  // entry with the full event.
  _sounding[voice] = started;
  Record(AudioCall::Play, voice, state);
}

void AudioRecorder::Stop(VoiceId voice, const VoiceState& state) { Record(AudioCall::Stop, voice, state); }
void AudioRecorder::Finish(VoiceId voice, const VoiceState& state) { Record(AudioCall::Finish, voice, state); }
void AudioRecorder::SetPaused(VoiceId voice, const VoiceState& state) {
  Record(state.paused ? AudioCall::Pause : AudioCall::Resume, voice, state);
}
void AudioRecorder::SetVolume(VoiceId voice, const VoiceState& state) { Record(AudioCall::Volume, voice, state); }
void AudioRecorder::SetMute(VoiceId voice, const VoiceState& state) { Record(AudioCall::Mute, voice, state); }
void AudioRecorder::SetLoop(VoiceId voice, const VoiceState& state) { Record(AudioCall::Loop, voice, state); }
void AudioRecorder::SetPitch(VoiceId voice, const VoiceState& state) { Record(AudioCall::Pitch, voice, state); }
void AudioRecorder::Seek(VoiceId voice, const VoiceState& state) { Record(AudioCall::Seek, voice, state); }

std::vector<AudioEvent> AudioRecorder::Events(AudioCall call) const {
  std::vector<AudioEvent> result;
  for (const auto& event : _events)
    if (event.call == call) result.push_back(event);
  return result;
}

std::vector<AudioEvent> AudioRecorder::EventsFor(std::string_view clip) const {
  std::vector<AudioEvent> result;
  for (const auto& event : _events)
    if (event.clip == clip) result.push_back(event);
  return result;
}

// Searches from the newest event back, so the first match is the latest one.
std::optional<AudioEvent> AudioRecorder::Last(AudioCall call) const {
  for (auto it = _events.rbegin(); it != _events.rend(); ++it)
    if (it->call == call) return *it;
  return std::nullopt;
}

// Comes out in voice id order. The call in each event is the last one made, so Play followed by
// SetVolume leaves a Volume event here. Paused voices are included.
std::vector<AudioEvent> AudioRecorder::Sounding() const {
  std::vector<AudioEvent> result;
  for (const auto& [voice, event] : _sounding) result.push_back(event);
  return result;
}

bool AudioRecorder::IsSounding(std::string_view clip) const {
  for (const auto& [voice, event] : _sounding)
    if (event.clip == clip) return true;
  return false;
}

// Volume has three significant digits, so 0.12345 prints as 0.123, and the time three decimals.
std::string AudioRecorder::Describe() const {
  std::string text;
  for (const auto& e : _events)
    text += fmt::format("{} {} vol={:.3g} loop={} mute={} paused={}{} t={:.3f} frame={}\n", AudioCallName(e.call),
                        e.clip, e.state.volume, e.state.loop ? 1 : 0, e.state.mute ? 1 : 0, e.state.paused ? 1 : 0,
                        e.state.oneShot ? " oneshot" : "", e.state.time, e.frame);
  return text;
}

void AudioRecorder::Clear() {
  _events.clear();
  // Voices still sounding keep their clip names for later events.
}

}  // namespace engine
