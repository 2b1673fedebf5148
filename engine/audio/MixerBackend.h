#pragma once
// The backend that plays through the mixer's device: one mixer channel per voice, channels
// added as more voices play at once. Clip data is shared with the clip, never copied, except
// that a looping voice started part-way plays a rotated copy so its loop stays seamless.
//
// Pitch is kept on the frame clock only; the mixer does not resample.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class MixerBackend : public AudioBackend {
 public:
  MixerBackend();
  ~MixerBackend() override;
  MixerBackend(const MixerBackend&) = delete;
  MixerBackend& operator=(const MixerBackend&) = delete;

  const char* Name() const override { return "mixer"; }

  void Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, const VoiceState& state) override;
  void Stop(VoiceId voice, const VoiceState& state) override;
  void Finish(VoiceId voice, const VoiceState& state) override;
  void SetPaused(VoiceId voice, const VoiceState& state) override;
  void SetVolume(VoiceId voice, const VoiceState& state) override;
  void SetMute(VoiceId voice, const VoiceState& state) override;
  void SetLoop(VoiceId voice, const VoiceState& state) override;
  void SetPitch(VoiceId voice, const VoiceState& state) override {}
  void Seek(VoiceId voice, const VoiceState& state) override;

  // What the mixer reports for each voice, in voice order, for tests.
  struct ChannelInfo {
    VoiceId voice = 0;
    int channel = -1;  // -1: a clip without samples
    bool playing = false;
    bool paused = false;
    int volume = 0;  // 0..128
  };
  std::vector<ChannelInfo> Voices() const;
  int AllocatedChannels() const { return static_cast<int>(_channelBusy.size()); }

 private:
  struct Channel {
    int index = -1;
    std::shared_ptr<const AudioClip> clip;  // keeps the samples alive while the mixer reads them
    std::vector<std::uint8_t> rotated;      // a looping voice started part-way
    Mix_Chunk* chunk = nullptr;             // a view of clip or rotated data; owns only itself
  };

  int AcquireChannel();
  void StartOn(Channel& channel, const VoiceState& state);
  void Release(Channel& channel, bool halt);
  void ReapDrained();
  void ApplyVolume(const Channel& channel, const VoiceState& state);

  std::map<VoiceId, Channel> _voices;
  std::vector<Channel> _draining;  // finished on the clock, left to play out their last buffer
  std::vector<bool> _channelBusy;
};

}  // namespace engine
