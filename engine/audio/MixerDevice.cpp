/*
 * Owns the one SDL mixer device and moves it between closed, silent and audible. The public
 * methods take the mutex and leave the SDL calls to OpenLocked and CloseLocked, which expect it to
 * be held already, since std::mutex cannot be locked twice by one thread. Decode goes through the
 * same lock and opens a silent device itself when none is open.
 */
#include "engine/audio/MixerDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <climits>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kChunkFrames = 1024;
// The silent device's thread sleeps one buffer at a time and closing waits for that sleep: a
// short buffer keeps exit (and every switch) from waiting tens of milliseconds on nothing.
constexpr int kSilentChunkFrames = 128;

bool IsSilentDriver(const std::string& driver) { return driver == "dummy" || driver == "disk"; }

}  // namespace

MixerDevice& MixerDevice::Instance() {
  static MixerDevice device;
  return device;
}

MixerDevice::~MixerDevice() {
  std::lock_guard lock(_mutex);
  CloseLocked();
  if (_decodersLoaded) Mix_Quit();
}

// Needs the lock held and the device closed. The state changes only on success, so a failed open
// leaves it Closed.
bool MixerDevice::OpenLocked(bool silent, std::string* error) {
  if (silent) {
    // Override priority also beats a driver named in the environment.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  } else {
    // Drops the "dummy" hint of an earlier silent open, which would otherwise pick the silent
    // driver again.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("no audio driver: ") + SDL_GetError();
    return false;
  }
  if (!_decodersLoaded) {
    // Set before the attempt, so a missing OGG decoder is logged once and does not stop the device
    // from opening.
    _decodersLoaded = true;
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
      Log::Warning(std::string("audio: the OGG decoder is not available: ") + Mix_GetError());
  }
  if (Mix_OpenAudioDevice(AudioClip::kMixFrequency, AUDIO_S16SYS, AudioClip::kMixChannels,
                          silent ? kSilentChunkFrames : kChunkFrames, nullptr, 0) != 0) {
    if (error) *error = std::string("cannot open the audio device: ") + Mix_GetError();
    // Balances the SDL_InitSubSystem above, which SDL counts by reference.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  _driver = driver ? driver : "";
  // The environment can still choose a soundless driver for an audible open, so the driver's name
  // decides too.
  _state = (silent || IsSilentDriver(_driver)) ? State::Silent : State::Audible;
  return true;
}

void MixerDevice::CloseLocked() {
  // Keeps SDL's open and quit counts balanced when closing twice, as when the destructor follows
  // Close().
  if (_state == State::Closed) return;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  _state = State::Closed;
  _driver.clear();
}

bool MixerDevice::OpenAudible(std::string* error) {
  std::lock_guard lock(_mutex);
  if (_state == State::Audible) return true;
  CloseLocked();
  if (!OpenLocked(false, error)) return false;
  // The soundless device stays open despite the false result, so Decode can use it and OpenSilent
  // returns at once.
  if (_state == State::Silent) {
    if (error) *error = "the audio driver '" + _driver + "' makes no sound";
    return false;
  }
  return true;
}

bool MixerDevice::OpenSilent(std::string* error) {
  std::lock_guard lock(_mutex);
  if (_state != State::Closed) return true;
  return OpenLocked(true, error);
}

void MixerDevice::Close() {
  std::lock_guard lock(_mutex);
  CloseLocked();
}

MixerDevice::State MixerDevice::GetState() const {
  std::lock_guard lock(_mutex);
  return _state;
}

std::string MixerDevice::DriverName() const {
  std::lock_guard lock(_mutex);
  return _driver;
}

bool MixerDevice::Decode(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>* pcm, std::string* error) {
  // SDL takes the size as an int, so a larger one would not survive the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    if (error) *error = "the data is too large";
    return false;
  }
  // Held through decoding so the device cannot close underneath the decoder.
  std::lock_guard lock(_mutex);
  if (_state == State::Closed && !OpenLocked(true, error)) return false;
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!stream) {
    if (error) *error = SDL_GetError();
    return false;
  }
  // The 1 hands the stream to the mixer, which frees it on failure as well.
  Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 1);
  if (!chunk) {
    if (error) *error = Mix_GetError();
    return false;
  }
  // The samples belong to the chunk, so they are copied out before it is freed; alen counts bytes.
  pcm->assign(chunk->abuf, chunk->abuf + chunk->alen);
  Mix_FreeChunk(chunk);
  return true;
}

}  // namespace engine
