/*
 * Plays music on one looping source and named effects on a pool of sources. Awake loads the
 * packaged clips if none were set, then creates the sources and the name cache that the play
 * methods rely on. Volumes and mute flags live in Preferences, and the setters that affect running
 * sources also update those. A source for an effect moves from the pool to the active list, and a
 * coroutine brings it back after the clip's length.
 */
#include "game/foundation/SoundMgr.h"

#include <algorithm>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetLoaders.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Preferences.h"

namespace game {
namespace {

engine::Preferences& Prefs() { return engine::Preferences::Instance(); }

}  // namespace

bool SoundMgr::IsMusicMute() const { return Prefs().GetInt(KEY_MUSIC_MUTE, 0) == 1; }

void SoundMgr::SetMusicMute(bool isMute) {
  Prefs().SetInt(KEY_MUSIC_MUTE, isMute ? 1 : 0);
  if (auto* music = _musicSource.Get()) music->SetMute(isMute);
}

float SoundMgr::MusicVolume() const { return Prefs().GetFloat(KEY_MUSIC_VOLUME, 1.0f); }

void SoundMgr::SetMusicVolume(float volume) {
  Prefs().SetFloat(KEY_MUSIC_VOLUME, volume);
  if (auto* music = _musicSource.Get()) music->SetVolume(volume);
}

bool SoundMgr::IsSoundMute() const { return Prefs().GetInt(KEY_SOUND_MUTE, 0) == 1; }

// Stored only: PlaySound reads the flag before each effect, so one already playing is not cut off.
void SoundMgr::SetSoundMute(bool isMute) { Prefs().SetInt(KEY_SOUND_MUTE, isMute ? 1 : 0); }

float SoundMgr::SoundVolume() const { return Prefs().GetFloat(KEY_SOUND_VOLUME, DEFAULT_SOUND_VOLUME); }

void SoundMgr::SetSoundVolume(float volume) {
  Prefs().SetFloat(KEY_SOUND_VOLUME, volume);
  for (const auto& source : _activeSources)
    if (auto* s = source.Get()) s->SetVolume(volume);
  for (const auto& source : _audioSourcePool)
    if (auto* s = source.Get()) s->SetVolume(volume);
}

void SoundMgr::Awake() {
  // A clip list filled beforehand, either of the two, keeps the packaged clips out. Loading has to
  // come first because the cache is built from `effectClips`.
  if (clips.empty() && effectClips.empty()) LoadPackagedClips();
  InitializeAudioSources();
  InitializeClipCache();
}

void SoundMgr::LoadPackagedClips() {
  if (!engine::AssetLoaders::Find("audio")) engine::AudioClip::RegisterAssetLoader();
  auto& catalogue = engine::AssetCatalogue::Default();
  // Added even when null, because PlayMusic uses the ClipType value as the index and a gap closed
  // here would shift the later tracks. Effects are found by name, so null ones can be dropped.
  for (const char* key : kMusicKeys) clips.push_back(catalogue.LoadAsset<engine::AudioClip>(key));
  for (const auto& location :
       catalogue.ResolveLocations({kEffectLabel}, engine::MergeMode::Union, typeid(engine::AudioClip))) {
    if (auto clip = catalogue.LoadAsset<engine::AudioClip>(location.primaryKey)) effectClips.push_back(clip);
  }
}

void SoundMgr::InitializeAudioSources() {
  engine::AudioSource* music = GetGameObject()->AddComponent<engine::AudioSource>();
  music->SetPlayOnAwake(false);
  music->SetMute(IsMusicMute());
  music->SetVolume(MusicVolume());
  music->SetLoop(true);
  _musicSource = engine::Ref<engine::AudioSource>(music);
  _audioSourcePool.clear();
  _activeSources.clear();
  for (int i = 0; i < INITIAL_AUDIO_SOURCE_COUNT; ++i) CreateAudioSource();
}

// For clips with the same name, the last one wins.
void SoundMgr::InitializeClipCache() {
  for (const auto& clip : effectClips)
    if (clip) _clipCache[clip->Name()] = clip;
}

// The new source is put into the pool as well as returned, which is why GetAudioSource can ignore
// the result and take the pool's last entry.
engine::Ref<engine::AudioSource> SoundMgr::CreateAudioSource() {
  engine::AudioSource* source = GetGameObject()->AddComponent<engine::AudioSource>();
  source->SetPlayOnAwake(false);
  source->SetVolume(SoundVolume());
  engine::Ref<engine::AudioSource> ref(source);
  _audioSourcePool.push_back(ref);
  return ref;
}

// An empty pool grows by one source, so an effect is not refused for want of a free one.
engine::Ref<engine::AudioSource> SoundMgr::GetAudioSource() {
  if (_audioSourcePool.empty()) CreateAudioSource();
  engine::Ref<engine::AudioSource> source = _audioSourcePool.back();
  _audioSourcePool.pop_back();
  _activeSources.push_back(source);
  return source;
}

void SoundMgr::PlayMusic(ClipType type) {
  if (IsMusicMute()) return;
  const auto index = static_cast<std::size_t>(type);
  engine::AudioSource* music = _musicSource.Get();
  if (!music || index >= clips.size() || !clips[index]) {
    engine::Log::Warning("Music clip not set: " + std::to_string(index));
    return;
  }
  // Asking for the current track does not restart it, nor does it resume one that StopBackMusic
  // paused; ResumeBackMusic does that.
  if (music->Clip() == clips[index]) return;
  music->SetClip(clips[index]);
  music->Play();
}

void SoundMgr::PlaySound(const std::string& clipName, float volume, bool loop) {
  if (IsSoundMute()) return;
  auto found = _clipCache.find(clipName);
  if (found == _clipCache.end()) {
    engine::Log::Warning("Sound clip not found: " + clipName);
    return;
  }
  engine::Ref<engine::AudioSource> ref = GetAudioSource();
  engine::AudioSource* source = ref.Get();
  if (!source) return;
  source->SetClip(found->second);
  source->SetLoop(loop);
  source->SetMute(false);
  // The stored volume scales the caller's: 0.5 and 0.8 give 0.4.
  source->SetVolume(SoundVolume() * volume);
  source->SetSpatialBlend(0);
  source->Play();
  // A looping effect has no end to wait for, so its source stays in the active list.
  if (!loop) StartCoroutine(ReturnToPoolWhenFinished(ref, found->second->Length()));
}

// Both parameters are taken by value because the coroutine outlives the call that started it;
// references could dangle after the wait.
engine::Routine SoundMgr::ReturnToPoolWhenFinished(engine::Ref<engine::AudioSource> source, double seconds) {
  co_yield engine::WaitForSeconds(seconds);
  auto it = std::find(_activeSources.begin(), _activeSources.end(), source);
  // A source no longer listed as active is left alone, so it cannot enter the pool twice.
  if (it == _activeSources.end()) co_return;
  _activeSources.erase(it);
  _audioSourcePool.push_back(source);
}

// Pauses and leaves the clip set, so ResumeBackMusic needs no track name.
void SoundMgr::StopBackMusic() {
  if (auto* music = _musicSource.Get()) music->Pause();
}

void SoundMgr::ResumeBackMusic() {
  if (auto* music = _musicSource.Get()) music->Play();
}

void SoundMgr::OnDestroy() {
  // Stopped first, since the waiting coroutines work on the lists cleared below.
  StopAllCoroutines();
  _clipCache.clear();
  _audioSourcePool.clear();
  _activeSources.clear();
}

}  // namespace game
