#pragma once
// The global volume and pause every source plays under. Main thread only.
namespace engine {

class AudioListener {
 public:
  // 0..1, multiplied into every voice.
  static float Volume();
  static void SetVolume(float volume);
  // While paused no voice sounds and no source's clock advances; sources still report playing.
  static bool Pause();
  static void SetPause(bool paused);
};

}  // namespace engine
