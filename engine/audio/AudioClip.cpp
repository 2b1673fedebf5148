/*
 * Turns WAV and OGG bytes into clips. Probe reads channels and rate from the file's own header,
 * the mixer device decodes the samples to the mix format, and Decode joins the two: length comes
 * from the decoded data, format from the header. LoadFromFile logs a failure and returns null,
 * while the registered loader throws it for its caller to handle.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "engine/assets/AssetLoaders.h"
#include "engine/audio/MixerDevice.h"
#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"

namespace engine {
namespace {

struct SourceFormat {
  int channels = 0;
  int frequency = 0;
};

// The caller must have checked that four bytes exist at `at`. Bytes 44 AC 00 00 give 0xAC44, or
// 44100.
std::uint32_t ReadLe32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t ReadLe16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

bool HasTag(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
  std::size_t n = std::strlen(tag);
  return b.size() >= at + n && std::memcmp(b.data() + at, tag, n) == 0;
}

// The "fmt " chunk of a RIFF/WAVE file.
std::optional<SourceFormat> ProbeWav(std::span<const std::uint8_t> b) {
  // Chunks start after "RIFF", a four-byte size and "WAVE".
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    std::uint32_t size = ReadLe32(b, at + 4);
    if (HasTag(b, at, "fmt ")) {
      if (size < 16 || at + 8 + 16 > b.size()) return std::nullopt;
      // Rates beyond the int range are capped so the cast cannot turn them negative.
      return SourceFormat{ReadLe16(b, at + 8 + 2), static_cast<int>(std::min<std::uint32_t>(ReadLe32(b, at + 8 + 4), INT32_MAX))};
    }
    // Chunk data is padded to an even length: a chunk at 12 with size 5 puts the next at 12 + 8 +
    // 5 + 1 = 26. The 64-bit sum keeps a huge size from wrapping round to an earlier offset.
    std::uint64_t next = std::uint64_t{at} + 8 + size + (size & 1);
    if (next > b.size()) return std::nullopt;
    at = static_cast<std::size_t>(next);
  }
  return std::nullopt;
}

// The identification header in the first page of an Ogg stream (Vorbis or Opus).
std::optional<SourceFormat> ProbeOgg(std::span<const std::uint8_t> b) {
  if (b.size() < 27) return std::nullopt;
  // The page header has 27 fixed bytes, the last of which counts the segment table entries that
  // follow; with one entry the first packet starts at 28.
  std::size_t packet = 27 + std::size_t{b[26]};
  if (HasTag(b, packet, "\x01vorbis") && b.size() >= packet + 16)
    return SourceFormat{b[packet + 11], static_cast<int>(std::min<std::uint32_t>(ReadLe32(b, packet + 12), INT32_MAX))};
  // Opus always decodes at 48 kHz whatever rate the header names.
  if (HasTag(b, packet, "OpusHead") && b.size() >= packet + 10) return SourceFormat{b[packet + 9], 48000};
  return std::nullopt;
}

std::optional<SourceFormat> Probe(std::span<const std::uint8_t> bytes, std::string* error) {
  std::optional<SourceFormat> format;
  if (HasTag(bytes, 0, "RIFF") && HasTag(bytes, 8, "WAVE")) {
    format = ProbeWav(bytes);
  } else if (HasTag(bytes, 0, "OggS")) {
    format = ProbeOgg(bytes);
  } else {
    if (error) *error = "not a WAV or OGG file";
    return std::nullopt;
  }
  if (!format || format->channels <= 0 || format->frequency <= 0) {
    if (error) *error = "the file's format header is missing or damaged";
    return std::nullopt;
  }
  return format;
}

}  // namespace

// A NaN or infinite length becomes 0. The sample count uses the members, which are declared before
// it and so are already set: 0.5 s at 44100 Hz gives 22050.
AudioClip::AudioClip(Token, std::string name, double length, int channels, int frequency,
                     std::vector<std::uint8_t> pcm)
    : _name(std::move(name)),
      _length(std::isfinite(length) ? std::max(0.0, length) : 0.0),
      _channels(std::max(1, channels)),
      _frequency(std::max(1, frequency)),
      _samples(std::llround(_length * _frequency)),
      _pcm(std::move(pcm)) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, double lengthSeconds, int channels, int frequency) {
  return std::make_shared<AudioClip>(Token{}, std::move(name), lengthSeconds, channels, frequency,
                                     std::vector<std::uint8_t>{});
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, std::span<const std::uint8_t> bytes,
                                             std::string* error) {
  auto format = Probe(bytes, error);
  if (!format) return nullptr;
  std::vector<std::uint8_t> pcm;
  if (!MixerDevice::Instance().Decode(bytes, &pcm, error)) return nullptr;
  // Cuts a trailing partial frame: with 4-byte frames, 10 bytes become 8.
  pcm.resize(pcm.size() - pcm.size() % kMixFrameBytes);
  // 176400 bytes are 44100 frames, so 1 second, whatever the source rate was.
  double length = static_cast<double>(pcm.size() / kMixFrameBytes) / kMixFrequency;
  return std::make_shared<AudioClip>(Token{}, std::move(name), length, format->channels, format->frequency,
                                     std::move(pcm));
}

std::shared_ptr<AudioClip> AudioClip::LoadFromFile(const std::filesystem::path& file) {
  auto bytes = FileSystem::ReadBytes(file, kMaxFileBytes);
  if (!bytes) {
    Log::Error("AudioClip: " + bytes.error);
    return nullptr;
  }
  std::string error;
  auto clip = Decode(file.stem().string(), *bytes, &error);
  if (!clip) Log::Error("AudioClip: cannot decode '" + file.string() + "': " + error);
  return clip;
}

void AudioClip::RegisterAssetLoader() {
  AssetLoader loader;
  loader.type = "audio";
  loader.produces = {typeid(AudioClip)};
  loader.extensions = {"wav", "ogg"};
  loader.load = [](const AssetLoadRequest& request) -> AssetObject {
    auto bytes = FileSystem::ReadBytes(request.file, kMaxFileBytes);
    // Throwing carries the reason out; Resources::Load, for one, catches and logs it.
    if (!bytes) throw std::runtime_error(bytes.error);
    std::string error;
    auto clip = Decode(request.file.stem().string(), *bytes, &error);
    if (!clip) throw std::runtime_error("'" + request.file.string() + "' is not a playable sound: " + error);
    return clip;
  };
  AssetLoaders::Register(std::move(loader));
}

}  // namespace engine
