#pragma once
// The backend used when there is no audio device: records every call, with the voice's
// state and the frame it came in, for tests and headless runs to read.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

enum class AudioCall { Play, Stop, Finish, Pause, Resume, Volume, Mute, Loop, Pitch, Seek };

const char* AudioCallName(AudioCall call);

struct AudioEvent {
  AudioCall call = AudioCall::Play;
  VoiceId voice = 0;
  std::string clip;
  VoiceState state;           // the voice after the call
  std::int64_t frame = 0;     // engine frame count at the call (0 without an engine)
  double unscaledTime = 0;    // engine unscaled time at the call
};

class AudioRecorder : public AudioBackend {
 public:
  const char* Name() const override { return "recorder"; }

  void Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, const VoiceState& state) override;
  void Stop(VoiceId voice, const VoiceState& state) override;
  void Finish(VoiceId voice, const VoiceState& state) override;
  void SetPaused(VoiceId voice, const VoiceState& state) override;
  void SetVolume(VoiceId voice, const VoiceState& state) override;
  void SetMute(VoiceId voice, const VoiceState& state) override;
  void SetLoop(VoiceId voice, const VoiceState& state) override;
  void SetPitch(VoiceId voice, const VoiceState& state) override;
  void Seek(VoiceId voice, const VoiceState& state) override;

  const std::vector<AudioEvent>& Events() const { return _events; }
  std::vector<AudioEvent> Events(AudioCall call) const;
  // The events of one clip's voices, in order.
  std::vector<AudioEvent> EventsFor(std::string_view clip) const;
  std::optional<AudioEvent> Last(AudioCall call) const;
  // Voices started and not yet stopped or finished, with their latest state.
  std::vector<AudioEvent> Sounding() const;
  bool IsSounding(std::string_view clip) const;
  // One line per event ("Play btn vol=0.55 loop=0 mute=0 paused=0 t=0.000 frame=3"), for failure messages.
  std::string Describe() const;
  void Clear();

 private:
  void Record(AudioCall call, VoiceId voice, const VoiceState& state);

  std::vector<AudioEvent> _events;
  std::map<VoiceId, AudioEvent> _sounding;
};

}  // namespace engine
