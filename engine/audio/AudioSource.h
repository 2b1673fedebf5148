#pragma once
// A component that plays clips on its object.
//
// The frame clock is the truth: each Update advances the playing clip by the frame's
// unscaled time (times pitch), and a clip that is not looping ends once its length has
// passed, whatever the device does. So tests see the same ends as the app, stepping frames.
//
// - Play restarts the clip, or resumes it when the source is paused. Setting another clip
//   stops the one playing.
// - PlayOneShot plays a clip beside the source's own, at volume x scale, without looping;
//   Stop and Pause affect it too.
// - Disabling the component or deactivating its object stops it; enabling it plays the clip
//   again when playOnAwake is on.
// Main thread only.
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioClip;

class AudioSource : public Behaviour<AudioSource> {
 public:
  AudioSource();
  AudioSource(const AudioSource& other);  // settings only: a clone starts silent
  ~AudioSource() override;

  const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }
  void SetClip(std::shared_ptr<const AudioClip> clip);
  bool Loop() const { return _loop; }
  void SetLoop(bool loop);
  bool Mute() const { return _mute; }
  void SetMute(bool mute);
  float Volume() const { return _volume; }
  void SetVolume(float volume);  // clamped to 0..1
  float Pitch() const { return _pitch; }
  void SetPitch(float pitch);    // clamped to 0..3
  bool PlayOnAwake() const { return _playOnAwake; }
  void SetPlayOnAwake(bool value) { _playOnAwake = value; }
  // 0 = flat, 1 = fully positioned. Kept for callers; playback is always flat.
  float SpatialBlend() const { return _spatialBlend; }
  void SetSpatialBlend(float blend);

  void Play();
  void Pause();
  void UnPause();
  void Stop();
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

  // The clip or a one-shot is sounding (false while paused).
  bool IsPlaying() const;
  bool IsPaused() const { return _paused; }
  // Position of the clip in seconds; setting it before Play sets where Play starts.
  double Time() const;
  void SetTime(double seconds);

  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;

  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const AudioClip> clip;
    double time = 0;
    float scale = 1;
    bool oneShot = false;
    std::int64_t startFrame = 0;
  };

  VoiceState StateOf(const Voice& voice) const;
  Voice StartVoice(std::shared_ptr<const AudioClip> clip, double time, float scale, bool oneShot);
  void EndVoice(Voice& voice, bool finished);
  // Advances by dt; false once a voice that does not loop has run out.
  bool Advance(Voice& voice, double dt);
  bool CanPlay(const char* what) const;
  template <class Fn>
  void ForEachVoice(Fn fn);
  // Listener volume or pause changed.
  void ApplyListener(bool pauseChanged);

  std::shared_ptr<const AudioClip> _clip;
  bool _loop = false;
  bool _mute = false;
  float _volume = 1;
  float _pitch = 1;
  bool _playOnAwake = true;
  float _spatialBlend = 0;

  std::optional<Voice> _main;
  std::vector<Voice> _oneShots;
  bool _paused = false;
  double _startTime = 0;  // where the next Play starts
};

}  // namespace engine
