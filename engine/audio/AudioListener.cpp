/*
 * Passes reads and writes of the listener's volume and pause flag straight to AudioSystem, keeping
 * no copy here that could go stale.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

float AudioListener::Volume() { return AudioSystem::ListenerVolume(); }
void AudioListener::SetVolume(float volume) { AudioSystem::SetListenerVolume(volume); }
bool AudioListener::Pause() { return AudioSystem::ListenerPaused(); }
void AudioListener::SetPause(bool paused) { AudioSystem::SetListenerPaused(paused); }

}  // namespace engine
