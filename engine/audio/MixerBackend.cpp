/*
 * Plays voices through SDL_mixer, giving each voice that has sample data a mixer channel and a raw
 * chunk. Chunks point into the clip's data, or into a rotated copy of it, without owning it, so a
 * Channel entry holds both for as long as the mixer may read them. Stop cuts a voice at once,
 * while Finish moves its entry to _draining, where it waits until the channel falls silent.
 * Released channels are reused, and the pool grows when none is free.
 */
#include "engine/audio/MixerBackend.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kInitialChannels = 16;

}  // namespace

MixerBackend::MixerBackend() {
  int allocated = Mix_AllocateChannels(kInitialChannels);
  // One flag per mixer channel; the max guards the size against a negative result.
  _channelBusy.assign(static_cast<std::size_t>(std::max(0, allocated)), false);
}

MixerBackend::~MixerBackend() {
  for (auto& [voice, channel] : _voices) Release(channel, true);
  // With halt set, Release does not append to _draining, so the list can be walked here.
  for (auto& channel : _draining) Release(channel, true);
  _draining.clear();
}

// Frees a finished voice's chunk once its channel has stopped. Dropping the entry also lets go of
// the clip and the rotated buffer, which the mixer was reading until then.
void MixerBackend::ReapDrained() {
  std::erase_if(_draining, [](Channel& channel) {
    if (channel.index >= 0 && Mix_Playing(channel.index)) return false;
    if (channel.chunk) Mix_FreeChunk(channel.chunk);
    return true;
  });
}

int MixerBackend::AcquireChannel() {
  ReapDrained();
  for (std::size_t i = 0; i < _channelBusy.size(); ++i) {
    // Both tests are needed: Finish clears the busy flag while the tail may still be playing.
    if (!_channelBusy[i] && !Mix_Playing(static_cast<int>(i))) {
      _channelBusy[i] = true;
      return static_cast<int>(i);
    }
  }
  // Doubles the pool: with 16 channels all taken it asks for 32, and the caller gets index 16, the
  // first new one.
  int wanted = std::max(kInitialChannels, static_cast<int>(_channelBusy.size()) * 2);
  int allocated = Mix_AllocateChannels(wanted);
  if (allocated <= static_cast<int>(_channelBusy.size())) {
    Log::Error("audio: cannot add mixer channels beyond " + std::to_string(_channelBusy.size()));
    // The voice then stays in _voices without a channel and is silent.
    return -1;
  }
  int index = static_cast<int>(_channelBusy.size());
  _channelBusy.resize(static_cast<std::size_t>(allocated), false);
  _channelBusy[static_cast<std::size_t>(index)] = true;
  return index;
}

void MixerBackend::ApplyVolume(const Channel& channel, const VoiceState& state) {
  if (channel.index < 0) return;
  float gain = std::clamp(state.volume, 0.0f, 1.0f);
  // MIX_MAX_VOLUME is 128, so a gain of 0.5 sets 64. Mute only sets the volume to 0; the channel
  // keeps running, so unmuting picks up at the current position.
  Mix_Volume(channel.index, state.mute ? 0 : static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
}

// Expects a reserved channel, a clip with data and no chunk still held, as the old pointer would
// be overwritten. The start position comes from state.time.
void MixerBackend::StartOn(Channel& channel, const VoiceState& state) {
  const auto& data = channel.clip->Data();
  std::size_t frames = data.size() / AudioClip::kMixFrameBytes;
  auto startFrame = static_cast<std::size_t>(std::max(0.0, state.time) * AudioClip::kMixFrequency);
  // In a looping clip of 1000 frames, a start at frame 1200 becomes 200. Without looping it counts
  // as past the end.
  if (state.loop && frames > 0) startFrame %= frames;
  if (startFrame >= frames) return;  // started at the end: nothing left to hear
  // Offsets are whole frames, so a sample is never split.
  std::size_t offset = startFrame * AudioClip::kMixFrameBytes;
  // The mixer reads the buffer only; the non-const pointer is its API's.
  auto* base = const_cast<std::uint8_t*>(data.data());
  // The mixer repeats a whole chunk, so one cut at the offset would loop only the tail. The data
  // is rotated instead: ABCD started at C becomes CDAB, which loops in the right order.
  if (state.loop && offset > 0) {
    channel.rotated.assign(data.begin() + static_cast<std::ptrdiff_t>(offset), data.end());
    channel.rotated.insert(channel.rotated.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(offset));
    channel.chunk = Mix_QuickLoad_RAW(channel.rotated.data(), static_cast<Uint32>(channel.rotated.size()));
  } else {
    channel.chunk = Mix_QuickLoad_RAW(base + offset, static_cast<Uint32>(data.size() - offset));
  }
  if (!channel.chunk) {
    Log::Error(std::string("audio: cannot queue '") + channel.clip->Name() + "': " + Mix_GetError());
    return;
  }
  ApplyVolume(channel, state);
  // A loop count of -1 repeats until halted, 0 plays once.
  if (Mix_PlayChannel(channel.index, channel.chunk, state.loop ? -1 : 0) < 0) {
    Log::Error(std::string("audio: cannot play '") + channel.clip->Name() + "': " + Mix_GetError());
    return;
  }
  // Comes after the start because Mix_Pause affects only a channel that is playing.
  if (state.paused) Mix_Pause(channel.index);
}

void MixerBackend::Release(Channel& channel, bool halt) {
  // SDL_mixer takes channel -1 to mean all channels, so a voice without one must not reach
  // Mix_HaltChannel.
  if (channel.index >= 0) {
    if (halt) Mix_HaltChannel(channel.index);
    if (static_cast<std::size_t>(channel.index) < _channelBusy.size())
      _channelBusy[static_cast<std::size_t>(channel.index)] = false;
  }
  if (halt) {
    if (channel.chunk) Mix_FreeChunk(channel.chunk);
    channel.chunk = nullptr;
  } else if (channel.chunk) {
    // The chunk may still be playing, so its buffers move along with it. Moving the rotated vector
    // hands over its storage, and the chunk's pointer into it stays valid.
    _draining.push_back(std::move(channel));
    channel = Channel{};
  }
}

void MixerBackend::Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, const VoiceState& state) {
  // A reused voice id cuts the earlier sound and gives its channel back first.
  if (auto it = _voices.find(voice); it != _voices.end()) {
    Release(it->second, true);
    _voices.erase(it);
  }
  Channel& channel = _voices[voice];
  // Sharing ownership keeps the samples alive while the chunk points into them.
  channel.clip = clip;
  if (!clip || !clip->HasData()) return;  // silent: the frame clock alone plays it
  channel.index = AcquireChannel();
  if (channel.index >= 0) StartOn(channel, state);
}

void MixerBackend::Stop(VoiceId voice, const VoiceState&) {
  auto it = _voices.find(voice);
  if (it == _voices.end()) return;
  Release(it->second, true);
  _voices.erase(it);
}

void MixerBackend::Finish(VoiceId voice, const VoiceState&) {
  auto it = _voices.find(voice);
  if (it == _voices.end()) return;
  // The frame clock can reach the end before the device has played the last samples, so the
  // channel is not halted.
  Release(it->second, false);
  _voices.erase(it);
}

void MixerBackend::SetPaused(VoiceId voice, const VoiceState& state) {
  auto it = _voices.find(voice);
  if (it == _voices.end() || it->second.index < 0 || !it->second.chunk) return;
  if (state.paused) {
    Mix_Pause(it->second.index);
  } else {
    Mix_Resume(it->second.index);
  }
}

void MixerBackend::SetVolume(VoiceId voice, const VoiceState& state) {
  if (auto it = _voices.find(voice); it != _voices.end()) ApplyVolume(it->second, state);
}

// ApplyVolume reads the mute flag from the state too, so one path serves both.
void MixerBackend::SetMute(VoiceId voice, const VoiceState& state) { SetVolume(voice, state); }

// The mixer takes the loop count when a channel starts, so a change means restarting at the
// current position.
void MixerBackend::SetLoop(VoiceId voice, const VoiceState& state) { Seek(voice, state); }

// Restarts on the same channel with a new chunk. A seek to the end of a clip that does not loop
// leaves the channel reserved but silent until the voice ends.
void MixerBackend::Seek(VoiceId voice, const VoiceState& state) {
  auto it = _voices.find(voice);
  if (it == _voices.end() || it->second.index < 0) return;
  Channel& channel = it->second;
  Mix_HaltChannel(channel.index);
  if (channel.chunk) Mix_FreeChunk(channel.chunk);
  channel.chunk = nullptr;
  channel.rotated.clear();
  StartOn(channel, state);
}

std::vector<MixerBackend::ChannelInfo> MixerBackend::Voices() const {
  std::vector<ChannelInfo> result;
  for (const auto& [voice, channel] : _voices) {
    ChannelInfo info;
    info.voice = voice;
    info.channel = channel.index;
    if (info.channel >= 0) {
      info.playing = Mix_Playing(info.channel) != 0;
      info.paused = Mix_Paused(info.channel) != 0;
      // Passing -1 as the volume reads the current value without changing it.
      info.volume = Mix_Volume(info.channel, -1);
    }
    result.push_back(info);
  }
  return result;
}

}  // namespace engine
