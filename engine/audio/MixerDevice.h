#pragma once
// The mixer's output device, shared by playback and decoding (internal to engine/audio).
//
// The mixer only decodes once a device is open, so decoding without one (tests, headless
// runs) opens a silent device on the dummy driver. The device is always opened in the clip
// format with no format changes allowed: the driver converts, and clips decoded before a
// switch from the silent device to a real one stay valid.
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace engine {

class MixerDevice {
 public:
  enum class State { Closed, Silent, Audible };

  static MixerDevice& Instance();
  ~MixerDevice();

  // Opens an audible device with the system's driver (closing a silent one first).
  // False with the reason when there is none, or when the driver is the dummy one.
  bool OpenAudible(std::string* error);
  // Falls back to, or keeps, the silent device; false with the reason when even that fails.
  bool OpenSilent(std::string* error);
  void Close();
  State GetState() const;
  std::string DriverName() const;

  // Decodes WAV or OGG bytes to the clip format, opening the silent device when none is open.
  // Any thread.
  bool Decode(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>* pcm, std::string* error);

 private:
  MixerDevice() = default;
  bool OpenLocked(bool silent, std::string* error);
  void CloseLocked();

  mutable std::mutex _mutex;
  State _state = State::Closed;
  std::string _driver;
  bool _decodersLoaded = false;
};

}  // namespace engine
