/*
 * Owns the single backend that all sources play into, the list of live sources, the voice id
 * counter and the listener's volume and pause. Choosing an output opens the device first, then
 * goes through Switch, which stops every source on the old backend before replacing it. Listener
 * changes are stored and then pushed to each source, which reads them back while building its
 * voice states.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerBackend.h"
#include "engine/audio/MixerDevice.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct State {
  // The device outlives the backend: it is made first, so it is destroyed last.
  MixerDevice& device = MixerDevice::Instance();
  // A recorder is in place from the first use, so Backend() has something to return before
  // Initialize runs.
  std::unique_ptr<AudioBackend> backend = std::make_unique<AudioRecorder>();
  AudioOutput output = AudioOutput::Recorder;
  std::vector<AudioSource*> sources;
  // Counts from 1, as 0 is the id of a Voice that was never started.
  VoiceId nextVoice = 1;
  float listenerVolume = 1;
  bool listenerPaused = false;
};

// Built on the first call, so sources may register before Initialize.
State& TheState() {
  static State state;
  return state;
}

void Switch(std::unique_ptr<AudioBackend> backend, AudioOutput output) {
  State& state = TheState();
  // A copy: the list must not change under the calls.
  auto sources = state.sources;
  // Must run before the backend is replaced: Stop goes through Backend(), and only the old one
  // knows these voices.
  for (AudioSource* source : sources) source->Stop();
  state.backend = std::move(backend);
  state.output = output;
}

}  // namespace

AudioOutput AudioSystem::Initialize(bool headless) {
  AudioClip::RegisterAssetLoader();
  std::string error;
  // Headless skips the audible device altogether, so error is filled only when opening was tried
  // and failed.
  bool audible = !headless && TheState().device.OpenAudible(&error);
  if (!audible) {
    if (headless) {
      Log::Info("audio: headless, sounds are recorded only");
    } else {
      Log::Warning("audio: no sound (" + error + "), sounds are recorded only");
    }
    // Opened here, on the main thread, rather than by the first clip decoded on a worker.
    std::string silentError;
    // A failure here costs decoding only; the recorder is still put in place.
    if (!TheState().device.OpenSilent(&silentError))
      Log::Warning("audio: sound files cannot be decoded: " + silentError);
    UseRecorder();
    return AudioOutput::Recorder;
  }
  // Made after the device is open, since the MixerBackend constructor allocates mixer channels.
  Switch(std::make_unique<MixerBackend>(), AudioOutput::Mixer);
  Log::Info("audio: playing through '" + TheState().device.DriverName() + "'");
  return AudioOutput::Mixer;
}

// On failure it returns before Switch, so the current backend and whatever is playing stay as they
// were.
bool AudioSystem::UseSilentMixer() {
  std::string error;
  if (!TheState().device.OpenSilent(&error)) {
    Log::Warning("audio: cannot open the silent device: " + error);
    return false;
  }
  Switch(std::make_unique<MixerBackend>(), AudioOutput::Mixer);
  return true;
}

void AudioSystem::UseRecorder() { Switch(std::make_unique<AudioRecorder>(), AudioOutput::Recorder); }

void AudioSystem::Shutdown() {
  // Replacing the backend destroys a MixerBackend, which halts its channels and frees its chunks;
  // that has to happen while the device is still open.
  UseRecorder();
  TheState().device.Close();
}

AudioOutput AudioSystem::Output() { return TheState().output; }

AudioBackend& AudioSystem::Backend() { return *TheState().backend; }

// The cast relies on Switch setting backend and output together. The pointer is good only until
// the next switch, which destroys the recorder.
AudioRecorder* AudioSystem::Recorder() {
  State& state = TheState();
  return state.output == AudioOutput::Recorder ? static_cast<AudioRecorder*>(state.backend.get()) : nullptr;
}

MixerBackend* AudioSystem::Mixer() {
  State& state = TheState();
  return state.output == AudioOutput::Mixer ? static_cast<MixerBackend*>(state.backend.get()) : nullptr;
}

// The counter is not reset by a backend switch, so new ids do not repeat those of earlier
// backends.
VoiceId AudioSystem::NewVoice() { return TheState().nextVoice++; }

float AudioSystem::ListenerVolume() { return TheState().listenerVolume; }

void AudioSystem::SetListenerVolume(float volume) {
  if (!std::isfinite(volume)) return;
  State& state = TheState();
  volume = std::clamp(volume, 0.0f, 1.0f);
  if (volume == state.listenerVolume) return;
  // Stored before the sources are told, because their StateOf reads it through ListenerVolume().
  state.listenerVolume = volume;
  auto sources = state.sources;
  for (AudioSource* source : sources) source->ApplyListener(false);
}

bool AudioSystem::ListenerPaused() { return TheState().listenerPaused; }

void AudioSystem::SetListenerPaused(bool paused) {
  State& state = TheState();
  if (paused == state.listenerPaused) return;
  state.listenerPaused = paused;
  auto sources = state.sources;
  for (AudioSource* source : sources) source->ApplyListener(true);
}

void AudioSystem::Register(AudioSource* source) { TheState().sources.push_back(source); }

void AudioSystem::Unregister(AudioSource* source) { std::erase(TheState().sources, source); }

}  // namespace engine
