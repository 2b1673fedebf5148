#pragma once
// A sound: its name, length and source format, and its samples decoded to the mixer's
// output format (44.1 kHz, 16-bit, stereo), ready to hand to the device.
//
// Clips are immutable once made and shared between sources (std::shared_ptr). A clip made in
// memory has a length but no samples; it plays silently on the frame clock, which is all the
// recorder backend and tests need.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  // The format decoded samples are stored in.
  static constexpr int kMixFrequency = 44100;
  static constexpr int kMixChannels = 2;
  static constexpr int kMixBytesPerSample = 2;  // signed 16-bit, native byte order
  // Files above this size are refused before decoding.
  static constexpr std::size_t kMaxFileBytes = std::size_t{128} * 1024 * 1024;

  // A clip without samples, e.g. for tests. Negative lengths count as 0.
  static std::shared_ptr<AudioClip> Create(std::string name, double lengthSeconds, int channels = 1,
                                           int frequency = kMixFrequency);
  // A WAV or OGG file; the clip is named after the file's stem. Null, with an error logged,
  // when the file is missing, too large or cannot be decoded.
  static std::shared_ptr<AudioClip> LoadFromFile(const std::filesystem::path& file);
  // Decodes WAV or OGG bytes without logging: null and the reason in `error` on failure.
  // Safe to call from worker threads.
  static std::shared_ptr<AudioClip> Decode(std::string name, std::span<const std::uint8_t> bytes,
                                           std::string* error = nullptr);
  // Adds the "audio" asset loader (wav, ogg) to the asset system.
  static void RegisterAssetLoader();

  const std::string& Name() const { return _name; }
  // Seconds at normal pitch.
  double Length() const { return _length; }
  // Channels and sample rate of the source file (of the request, for clips made in memory).
  int Channels() const { return _channels; }
  int Frequency() const { return _frequency; }
  // Sample frames at Frequency().
  std::int64_t Samples() const { return _samples; }

  bool HasData() const { return !_pcm.empty(); }
  // Interleaved samples in the mix format; empty for clips made in memory.
  const std::vector<std::uint8_t>& Data() const { return _pcm; }
  static constexpr int kMixFrameBytes = kMixChannels * kMixBytesPerSample;

 private:
  struct Token {};

 public:
  AudioClip(Token, std::string name, double length, int channels, int frequency, std::vector<std::uint8_t> pcm);

 private:
  std::string _name;
  double _length = 0;
  int _channels = 1;
  int _frequency = kMixFrequency;
  std::int64_t _samples = 0;
  std::vector<std::uint8_t> _pcm;
};

}  // namespace engine
