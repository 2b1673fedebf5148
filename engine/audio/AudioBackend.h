#pragma once
// The seam between audio sources and what makes the sound: the mixer on a real device, or
// the recorder when there is none. Sources own the frame clock (position, end of clip); a
// backend only follows what they tell it, one voice per playing clip.
//
// Every call gets the voice's whole state after the change, so a backend never has to
// remember more than it needs. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class AudioClip;

using VoiceId = std::uint64_t;

struct VoiceState {
  std::string source;  // name of the playing object, for logs and the recorder
  float volume = 1;    // what reaches the device: source volume x one-shot scale x listener volume
  bool mute = false;
  bool loop = false;
  bool oneShot = false;
  bool paused = false;  // by the source or by the listener
  float pitch = 1;
  double time = 0;      // position in the clip, seconds
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* Name() const = 0;

  // Starts a voice at state.time.
  virtual void Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, const VoiceState& state) = 0;
  // Cuts the voice off.
  virtual void Stop(VoiceId voice, const VoiceState& state) = 0;
  // The clip ran out on the frame clock; the device may let its last buffer drain.
  virtual void Finish(VoiceId voice, const VoiceState& state) = 0;
  virtual void SetPaused(VoiceId voice, const VoiceState& state) = 0;
  virtual void SetVolume(VoiceId voice, const VoiceState& state) = 0;
  virtual void SetMute(VoiceId voice, const VoiceState& state) = 0;
  virtual void SetLoop(VoiceId voice, const VoiceState& state) = 0;
  virtual void SetPitch(VoiceId voice, const VoiceState& state) = 0;
  // Moves the voice to state.time.
  virtual void Seek(VoiceId voice, const VoiceState& state) = 0;
};

}  // namespace engine
