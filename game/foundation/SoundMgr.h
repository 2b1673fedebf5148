#pragma once
// Background music and sound effects with the player's settings.
//
// One looping music source plays one of the two music clips; effects are clips chosen by
// name, each played on a source taken from a pool, so several can sound at once. A source
// goes back to the pool once its clip's length has passed on the game clock (a looping
// effect keeps its source). The pool grows under load and never shrinks.
//
// The settings live in the engine's preferences under the keys below and are read at every
// use. Muting the music mutes its source (the clip runs on silently); muting effects only
// stops new ones.
//
// The clip arrays belong to the scene object, set before the component wakes; a manager
// made on a new object finds them empty and takes the packaged clips (the two music keys
// and every entry labelled "sound_effects"). Main thread only.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Singleton.h"

namespace engine {
class AudioClip;
}

namespace game {

class SoundMgr : public engine::MonoSingleton<SoundMgr> {
 public:
  static engine::MonoSingletonAttribute SingletonAttribute() {
    engine::MonoSingletonAttribute attribute{engine::EMonoSingletonType::ExitsInScene, false, "", false};
    attribute.SingletonCreateTypes.push_back(engine::EMonoSingletonType::CreateOnNewObject);
    return attribute;
  }

  static constexpr const char* KEY_MUSIC_MUTE = "MusicMute";
  static constexpr const char* KEY_MUSIC_VOLUME = "MusicVolume";
  static constexpr const char* KEY_SOUND_MUTE = "SoundMute";
  static constexpr const char* KEY_SOUND_VOLUME = "SoundVolume";
  static constexpr int INITIAL_AUDIO_SOURCE_COUNT = 5;
  static constexpr float DEFAULT_SOUND_VOLUME = 0.55f;

  // The packaged clips a manager without clips of its own takes.
  static constexpr const char* kMusicKeys[] = {"Audio/Music/Normal", "Audio/Music/NL_BG"};
  static constexpr const char* kEffectLabel = "sound_effects";

  // Index into `clips`.
  enum class ClipType { Normal = 0, NL_BG = 1 };

  std::vector<std::shared_ptr<const engine::AudioClip>> clips;        // music, by ClipType
  std::vector<std::shared_ptr<const engine::AudioClip>> effectClips;  // effects, each keyed by its own name

  void PlayMusic(ClipType type);
  void PlaySound(const std::string& clipName, float volume = 1.0f, bool loop = false);

  bool IsMusicMute() const;
  void SetMusicMute(bool isMute);
  float MusicVolume() const;
  void SetMusicVolume(float volume);
  bool IsSoundMute() const;
  void SetSoundMute(bool isMute);
  float SoundVolume() const;
  void SetSoundVolume(float volume);

  void StopBackMusic();
  void ResumeBackMusic();

  // Diagnostics and tests.
  engine::AudioSource* MusicSource() const { return _musicSource.Get(); }
  std::size_t IdleSourceCount() const { return _audioSourcePool.size(); }
  std::size_t ActiveSourceCount() const { return _activeSources.size(); }
  std::size_t SourceCount() const { return _audioSourcePool.size() + _activeSources.size(); }
  bool HasClip(const std::string& name) const { return _clipCache.count(name) != 0; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void LoadPackagedClips();
  void InitializeAudioSources();
  void InitializeClipCache();
  engine::Ref<engine::AudioSource> CreateAudioSource();
  engine::Ref<engine::AudioSource> GetAudioSource();
  engine::Routine ReturnToPoolWhenFinished(engine::Ref<engine::AudioSource> source, double seconds);

  engine::Ref<engine::AudioSource> _musicSource;
  std::vector<engine::Ref<engine::AudioSource>> _audioSourcePool;  // a stack: the last returned is reused first
  std::vector<engine::Ref<engine::AudioSource>> _activeSources;    // in the order they were taken
  std::unordered_map<std::string, std::shared_ptr<const engine::AudioClip>> _clipCache;
};

}  // namespace game
