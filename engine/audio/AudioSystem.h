#pragma once
// Chooses and holds the audio backend, and the listener's global volume and pause.
//
// Until the app calls Initialize, sources play into a recorder, so tests need no setup.
// Main thread only.
#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioRecorder;
class AudioSource;
class MixerBackend;

enum class AudioOutput { Recorder, Mixer };

class AudioSystem {
 public:
  // The mixer on the system's audio device; the recorder when headless, when the driver is
  // a silent one (SDL_AUDIODRIVER=dummy) or when no device opens (logged). Sources that are
  // playing stop. Also registers the "audio" asset loader.
  static AudioOutput Initialize(bool headless);
  // The mixer on the silent dummy device, so its code runs where there is no sound card.
  // False (recorder kept) when even that device cannot open.
  static bool UseSilentMixer();
  // A fresh recorder; sources that are playing stop.
  static void UseRecorder();
  // The recorder again, and the device closed.
  static void Shutdown();

  static AudioOutput Output();
  static AudioBackend& Backend();
  // Null while the mixer plays.
  static AudioRecorder* Recorder();
  // Null while the recorder records.
  static MixerBackend* Mixer();

  static VoiceId NewVoice();

  static float ListenerVolume();
  static void SetListenerVolume(float volume);  // clamped to 0..1
  static bool ListenerPaused();
  static void SetListenerPaused(bool paused);

 private:
  friend class AudioSource;
  static void Register(AudioSource* source);
  static void Unregister(AudioSource* source);
};

}  // namespace engine
