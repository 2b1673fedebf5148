// soundgen: synthesises the game's packaged sounds (the two music loops and every named
// effect) as 16-bit mono WAV files, so no recorded audio has to be shipped.
//
//   soundgen ASSETS_FOLDER      writes ASSETS_FOLDER/Audio/Music/*.wav and Audio/Sound/*.wav
//
// Output is a pure function of this file (noise comes from a fixed-seed generator), so a
// rerun reproduces the committed files byte for byte. Effects are 22.05 kHz, music loops
// 11.025 kHz (soft chords need no more): enough for small cues and small enough to commit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The two rates below also set the highest pitch a buffer can hold, half the rate: 11025 Hz for
// effects and about 5512 Hz for music.
constexpr double kPi = 3.14159265358979323846;
constexpr int kEffectRate = 22050;
constexpr int kMusicRate = 11025;

// A mono mixing canvas that starts silent. The generators add into it, so sounds layer in any
// order and the sum may exceed 1.0 until WriteWav scales it. The length is rounded to whole
// samples: 0.5 s at 22050 gives 11025.
struct Buffer {
  int rate;
  std::vector<double> samples;
  Buffer(int sampleRate, double seconds)
      : rate(sampleRate), samples(static_cast<std::size_t>(std::lround(seconds * sampleRate)), 0.0) {}
  double Seconds() const { return static_cast<double>(samples.size()) / rate; }
};

// Equal temperament from A4 = 440 Hz; 0 is A4.
double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// A struck tone: a few partials under an attack-decay envelope.
void Tone(Buffer& out, double start, double length, double frequency, double gain, double decay = 6.0,
          double brightness = 0.35, double attack = 0.004) {
  // Start and length are in seconds and must not be negative, since they become unsigned sample
  // positions. A part reaching past the end of the buffer is dropped by the loop condition.
  const std::size_t first = static_cast<std::size_t>(start * out.rate);
  const std::size_t count = static_cast<std::size_t>(length * out.rate);
  for (std::size_t i = 0; i < count && first + i < out.samples.size(); ++i) {
    const double t = static_cast<double>(i) / out.rate;
    // A linear rise over the attack, then exponential decay counted from the end of the rise, so
    // the two pieces meet at 1.0. With decay 6 the level is down to about 37% a sixth of a second
    // later.
    double envelope = t < attack ? t / attack : std::exp(-(t - attack) * decay);
    const double tail = length - t;
    if (tail < 0.01) envelope *= std::max(0.0, tail / 0.01);  // no click at the cut
    const double phase = 2 * kPi * frequency * t;
    // The second and third partials follow brightness: at 0.35 they have strengths 0.35 and 0.14
    // beside the fundamental.
    const double wave = std::sin(phase) + brightness * std::sin(2 * phase) + brightness * 0.4 * std::sin(3 * phase);
    out.samples[first + i] += gain * envelope * wave;
  }
}

// A tone whose pitch glides from `from` to `to` Hz.
void Glide(Buffer& out, double start, double length, double from, double to, double gain, bool square = false) {
  const std::size_t first = static_cast<std::size_t>(start * out.rate);
  const std::size_t count = static_cast<std::size_t>(length * out.rate);
  double phase = 0;
  for (std::size_t i = 0; i < count && first + i < out.samples.size(); ++i) {
    const double t = static_cast<double>(i) / out.rate;
    const double f = from + (to - from) * (t / length);
    // Phase is summed sample by sample because the pitch changes. Computing sin(2 * pi * f * t)
    // with a moving f would glide twice as far: from 140 to 50 Hz it would pass through zero and
    // end near 40 Hz.
    phase += 2 * kPi * f / out.rate;
    double wave = std::sin(phase);
    // tanh flattens the sine's peaks into a near-square wave with rounded edges, which sounds
    // harsher at the same peak level.
    if (square) wave = std::tanh(4 * wave);
    // Fades in over 5 ms and out over the last 30 ms, so neither end clicks.
    const double envelope = std::min(1.0, t / 0.005) * std::min(1.0, (length - t) / 0.03);
    out.samples[first + i] += gain * envelope * wave;
  }
}

// Noise through a one-pole low-pass, under a decay.
void Noise(Buffer& out, double start, double length, double gain, double decay, double smoothing) {
  // Each call restarts from the same state, so the noise does not depend on which sounds were made
  // before it.
  std::uint32_t state = 0x2545F491u;
  double filtered = 0;
  const std::size_t first = static_cast<std::size_t>(start * out.rate);
  const std::size_t count = static_cast<std::size_t>(length * out.rate);
  for (std::size_t i = 0; i < count && first + i < out.samples.size(); ++i) {
    // The unsigned multiplication wraps at 32 bits, which the generator relies on. Its low bits
    // repeat soonest, so the top 24 are taken and mapped to the range from -1 up to just below 1.
    state = state * 1664525u + 1013904223u;
    const double white = (static_cast<double>(state >> 8) / (1 << 24)) * 2 - 1;
    // Moves a fraction of the way to the new value: smoothing 1 would pass the noise unchanged,
    // while 0.05 leaves only a dull rumble and also lowers its level.
    filtered += (white - filtered) * smoothing;
    const double t = static_cast<double>(i) / out.rate;
    const double envelope = std::exp(-t * decay) * std::min(1.0, (length - t) / 0.01);
    out.samples[first + i] += gain * envelope * filtered;
  }
}

bool WriteWav(const fs::path& path, const Buffer& buffer) {
  // Only sounds peaking above 0.89 are scaled, down to exactly that, which keeps each sample
  // within 16 bits: 0.89 * 32767 rounds to 29163. Quieter sounds keep their level, so gains remain
  // comparable between files.
  double peak = 0;
  for (double s : buffer.samples) peak = std::max(peak, std::abs(s));
  const double scale = peak > 0.89 ? 0.89 / peak : 1.0;  // headroom, never louder than asked
  std::vector<std::int16_t> pcm;
  pcm.reserve(buffer.samples.size());
  for (double s : buffer.samples) pcm.push_back(static_cast<std::int16_t>(std::lround(s * scale * 32767)));

  fs::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  // WAV fields are little-endian; writing them byte by byte gives the same file on any host.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](std::uint16_t v) {
    file.put(static_cast<char>(v & 0xFF));
    file.put(static_cast<char>(v >> 8));
  };
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
  file.write("RIFF", 4);
  // The RIFF size counts everything after its own 8 bytes: 36 bytes of remaining header plus the
  // samples.
  u32(36 + dataBytes);
  file.write("WAVEfmt ", 8);
  // Length of the format block, which the next six fields fill exactly.
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(buffer.rate));
  // Bytes per second, then bytes per sample frame and bits per sample; all follow from one 16-bit
  // channel and must change together.
  u32(static_cast<std::uint32_t>(buffer.rate * 2));
  u16(2);
  u16(16);
  file.write("data", 4);
  u32(dataBytes);
  // The cast keeps the two's complement bits: -2 becomes FFFE and is stored as FE FF.
  for (std::int16_t s : pcm) u16(static_cast<std::uint16_t>(s));
  return static_cast<bool>(file);
}

// --- Effects ---------------------------------------------------------------------

Buffer Button() {
  // A very short high tone, with a 20 ms noise burst on top for the click.
  Buffer b(kEffectRate, 0.09);
  Tone(b, 0, 0.09, Note(15), 0.6, 45, 0.2, 0.001);
  Noise(b, 0, 0.02, 0.25, 200, 0.6);
  return b;
}

// One bell per found difference, climbing a major pentatonic scale so a level's finds rise.
Buffer Find(int index) {
  static const int kSteps[] = {0, 2, 4, 7, 9};
  // Index starts at 1; 0 would read before the table. Five steps make an octave, and the final -12
  // lowers the lot by one: index 1 gives semitone -9 (about 262 Hz), index 6 gives 3 (about 523
  // Hz), index 20 gives 36 (3520 Hz).
  const int step = (index - 1) % 5;
  const int octave = (index - 1) / 5;
  const int semitones = 3 + kSteps[step] + 12 * octave - 12;  // from C5
  Buffer b(kEffectRate, 0.26);
  Tone(b, 0, 0.26, Note(semitones), 0.55, 10, 0.3);
  Tone(b, 0.0, 0.26, Note(semitones + 12), 0.15, 16, 0.1);
  return b;
}

Buffer Wrong() {
  Buffer b(kEffectRate, 0.34);
  // Two falling buzzes with a 20 ms gap; the second starts at the pitch where the first ended.
  Glide(b, 0, 0.15, 233, 196, 0.35, true);
  Glide(b, 0.17, 0.17, 196, 165, 0.35, true);
  return b;
}

Buffer Hint() {
  Buffer b(kEffectRate, 0.45);
  const int notes[] = {15, 19, 22, 27};
  // Notes enter 60 ms apart, and each is shortened by its delay so that all end together with the
  // buffer. StarWin and ChestOpen use the same scheme.
  for (int i = 0; i < 4; ++i) Tone(b, 0.06 * i, 0.45 - 0.06 * i, Note(notes[i]), 0.35, 10, 0.2);
  return b;
}

Buffer Attention() {
  Buffer b(kEffectRate, 0.4);
  Tone(b, 0, 0.2, Note(10), 0.5, 12);
  // Starts 40 ms before the first tone ends, so the two overlap, and ends exactly at 0.4 s.
  Tone(b, 0.16, 0.24, Note(15), 0.5, 10);
  return b;
}

Buffer Bang() {
  Buffer b(kEffectRate, 0.5);
  // A noise burst gives the crack and the falling low glide beneath it the thump.
  Noise(b, 0, 0.5, 0.8, 9, 0.25);
  Glide(b, 0, 0.3, 140, 50, 0.7);
  return b;
}

Buffer StarWin() {
  Buffer b(kEffectRate, 0.8);
  const int notes[] = {3, 7, 10, 15, 19};
  for (int i = 0; i < 5; ++i) Tone(b, 0.08 * i, 0.8 - 0.08 * i, Note(notes[i]), 0.35, 5, 0.3);
  return b;
}

Buffer Fail() {
  Buffer b(kEffectRate, 0.9);
  const int notes[] = {7, 3, -2};
  // The first two notes overlap the next by 20 ms; the last starts at 0.44 s and takes the
  // remaining 0.46 s.
  for (int i = 0; i < 3; ++i) Tone(b, 0.22 * i, i == 2 ? 0.46 : 0.24, Note(notes[i]), 0.45, 4, 0.5);
  return b;
}

// The last note must start before `seconds`, as it is held for what remains: four notes at step
// 0.12 in 0.9 s leave it 0.54 s. Earlier notes last 1.6 steps and so ring into the next one. Each
// is doubled an octave lower.
Buffer Fanfare(double seconds, const std::vector<int>& melody, double step) {
  Buffer b(kEffectRate, seconds);
  for (std::size_t i = 0; i < melody.size(); ++i) {
    const double start = step * static_cast<double>(i);
    const double length = i + 1 == melody.size() ? seconds - start : step * 1.6;
    Tone(b, start, length, Note(melody[i]), 0.35, i + 1 == melody.size() ? 2.5 : 6, 0.5);
    Tone(b, start, length, Note(melody[i] - 12), 0.15, 4, 0.2);
  }
  return b;
}

Buffer ChestOpen() {
  Buffer b(kEffectRate, 0.7);
  // Dull noise and a low glide come first; the rising notes begin at 0.16 s, just as the glide
  // ends.
  Noise(b, 0, 0.18, 0.4, 12, 0.08);
  Glide(b, 0, 0.16, 90, 60, 0.4);
  const int notes[] = {15, 22, 27};
  for (int i = 0; i < 3; ++i) Tone(b, 0.16 + 0.05 * i, 0.54 - 0.05 * i, Note(notes[i]), 0.3, 6, 0.2);
  return b;
}

Buffer CoinCollect() {
  Buffer b(kEffectRate, 0.22);
  Tone(b, 0, 0.07, Note(26), 0.4, 20, 0.15);
  Tone(b, 0.06, 0.16, Note(31), 0.45, 14, 0.15);
  return b;
}

Buffer Stage() {
  Buffer b(kEffectRate, 0.6);
  Noise(b, 0, 0.3, 0.3, 6, 0.05);
  for (int n : {3, 7, 10}) Tone(b, 0.12, 0.48, Note(n), 0.28, 4, 0.3);
  return b;
}

// --- Music loops ---------------------------------------------------------------------

// Four bars of four beats; chords as semitones from A4, a melody note per half beat (99 = rest).
// The loop ends where it began, so the source's looping is seamless enough for background music.
Buffer MusicLoop(double bpm, const std::vector<std::vector<int>>& chords, const std::vector<int>& melody,
                 double melodyGain) {
  // The buffer is always 16 beats: at 100 bpm a beat is 0.6 s and the loop 9.6 s. Chords or melody
  // beyond that fall outside the buffer and are dropped.
  const double beat = 60.0 / bpm;
  Buffer b(kMusicRate, beat * 16);
  for (std::size_t bar = 0; bar < chords.size(); ++bar) {
    const double start = beat * 4 * static_cast<double>(bar);
    for (int hit = 0; hit < 4; ++hit) {
      // Chords sound an octave below their written notes. The 0.98 leaves a small gap before the
      // next beat, so no chord tone runs across the loop point.
      for (int n : chords[bar]) Tone(b, start + beat * hit, beat * 0.98, Note(n - 12), 0.11, 3.5, 0.15, 0.02);
    }
    // The first note of each chord doubles as the bass, two octaves down, on beats one and three;
    // every chord therefore needs at least one note.
    Tone(b, start, beat * 2, Note(chords[bar][0] - 24), 0.22, 1.5, 0.05, 0.01);
    Tone(b, start + beat * 2, beat * 2, Note(chords[bar][0] - 24), 0.18, 1.5, 0.05, 0.01);
  }
  for (std::size_t i = 0; i < melody.size(); ++i) {
    // Rests still take up their half beat, because the start time comes from the index; 32 entries
    // fill the loop.
    if (melody[i] == 99) continue;
    Tone(b, beat * 0.5 * static_cast<double>(i), beat * 0.5 * 0.95, Note(melody[i]), melodyGain, 5, 0.25, 0.01);
  }
  return b;
}

Buffer HomeMusic() {
  // I - vi - IV - V in C, relaxed.
  return MusicLoop(100, {{3, 7, 10}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}},
                   {15, 99, 14, 12, 10, 99, 12, 99, 12, 99, 10, 7, 10, 99, 99, 99,
                    8, 99, 10, 12, 15, 99, 12, 99, 14, 99, 12, 10, 7, 99, 99, 99},
                   0.16);
}

Buffer LevelMusic() {
  // vi - IV - I - V, a little busier for play.
  return MusicLoop(112, {{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}},
                   {12, 10, 12, 15, 12, 99, 10, 7, 8, 7, 8, 12, 10, 99, 99, 99,
                    15, 14, 15, 19, 17, 99, 15, 12, 14, 12, 10, 7, 10, 99, 99, 99},
                   0.13);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: soundgen ASSETS_FOLDER\n";
    return 2;
  }
  const fs::path root = argv[1];
  const fs::path sound = root / "Audio" / "Sound";
  const fs::path music = root / "Audio" / "Music";
  // Pairs a target path with the function that makes its sound, so a sound is synthesised only
  // when its turn comes and one buffer is held at a time.
  struct Item {
    fs::path path;
    std::function<Buffer()> make;
  };
  std::vector<Item> items = {
      {music / "bgm_home.wav", HomeMusic},
      {music / "bgm_level.wav", LevelMusic},
      {sound / "btn.wav", Button},
      {sound / "wrong.wav", Wrong},
      {sound / "hint.wav", Hint},
      {sound / "attention.wav", Attention},
      {sound / "bang.wav", Bang},
      {sound / "star_win.wav", StarWin},
      {sound / "fail.wav", Fail},
      {sound / "achieve.wav", [] { return Fanfare(0.9, {3, 7, 10, 15}, 0.12); }},
      {sound / "event_complete.wav", [] { return Fanfare(1.4, {3, 3, 7, 10, 7, 10, 15}, 0.13); }},
      {sound / "chest_open.wav", ChestOpen},
      {sound / "audio_coin_collect.wav", CoinCollect},
      {sound / "stage.wav", Stage},
  };
  // The index is captured by value, since the functions run after this loop has ended. These
  // twenty join the fourteen above.
  for (int i = 1; i <= 20; ++i) items.push_back({sound / ("find_" + std::to_string(i) + ".wav"), [i] { return Find(i); }});

  std::uintmax_t total = 0;
  for (const auto& item : items) {
    Buffer buffer = item.make();
    // Stops at the first file that cannot be written; those before it remain.
    if (!WriteWav(item.path, buffer)) {
      std::cerr << "soundgen: cannot write " << item.path << "\n";
      return 1;
    }
    total += fs::file_size(item.path);
  }
  std::cout << "soundgen: " << items.size() << " files, " << total << " bytes\n";
  return 0;
}
