// Media costs: decoding a 1500x1000 picture as PNG and as JPEG, and opening a picture
// bundle of 10 differences and reading every asset, each next to the bare image
// library decoding the same files (the engine adds the read, the structure check and
// the conversion to RGBA).
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleBuilder.h"
#include "engine/assets/TextAsset.h"
#include "engine/media/ImageCodec.h"
#include "engine/storage/FileSystem.h"

namespace {

namespace fs = std::filesystem;
// Times the engine's image decoding and bundle loading against plain SDL_image decoding of the
// same files. A shared Files object generates the pictures, the level record and the bundle once,
// and the benchmarks then only read them. The paired benchmarks report each side separately, while
// the last one alternates both sides inside one loop and derives a ratio and page fault counts.
// The number of differences fixes both what is written and the asset count that the loads check.
constexpr int kDifferences = 10;

// Smooth shading with fine detail, so the files compress like a real picture rather than a flat fill.
engine::Texture Picture(int width, int height, int seed) {
  std::vector<uint8_t> pixels;
  // Widening before multiplying keeps the byte count out of int arithmetic; a 1500x1000 picture
  // takes 6,000,000 bytes.
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  uint32_t noise = 2166136261u + static_cast<uint32_t>(seed);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Unsigned arithmetic wraps at 32 bits, so the sequence is well defined and the same seed
      // yields the same picture.
      noise = noise * 1664525u + 1013904223u;
      // The top four bits give 0 to 15, shifted to -8 to 7. The high bits are used because the low
      // bits of such a generator repeat after short periods.
      const int grain = static_cast<int>(noise >> 28) - 8;
      const double wave = std::sin(x * 0.013 + seed) * std::cos(y * 0.021) * 60;
      // Red stays within 52 to 187, since the wave adds at most 60 either way. The clamp matters
      // for the two gradients below: at x = 0 a grain of -8 would otherwise wrap to 248 in the
      // cast.
      pixels.push_back(static_cast<uint8_t>(std::clamp(120 + static_cast<int>(wave) + grain, 0, 255)));
      pixels.push_back(static_cast<uint8_t>(std::clamp(x * 200 / width + grain, 0, 255)));
      // Grain is subtracted here, so blue moves against red and green.
      pixels.push_back(static_cast<uint8_t>(std::clamp(y * 200 / height - grain, 0, 255)));
      pixels.push_back(255);
    }
  }
  return engine::Texture(width, height, std::move(pixels));
}

// Owns the temporary folder and the generated inputs: the constructor writes them all, the
// destructor deletes the folder. Both sides of a comparison get their data from here, which keeps
// their content equal.
struct Files {
  fs::path folder;
  fs::path png, jpeg, bundle, data;
  std::vector<fs::path> bundleImages;  // the same images that the bundle holds, as plain files

  Files() {
    std::string pattern = (fs::temp_directory_path() / "spotdiff-mediabench-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, so the path must be built from pattern after
    // the call.
    folder = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::temp_directory_path() / "spotdiff-mediabench";
    png = folder / "picture.png";
    jpeg = folder / "picture.jpg";
    bundle = folder / "picture.bundle";
    data = folder / "Data.json";
    const engine::Texture base = Picture(1500, 1000, 0);
    engine::ImageCodec::SavePng(base, png);
    engine::ImageCodec::SaveJpeg(base, jpeg, 90);

    std::string level = R"({"ID": "bench", "DiffCount": 10, "DesignSize": {"x": 1500, "y": 1000}, "DiffPos": [)";
    // The comma goes before each entry except the first, which keeps the list valid JSON. The ten
    // entries match DiffCount.
    for (int n = 1; n <= kDifferences; ++n) level += std::string(n > 1 ? "," : "") + R"({"x": 100, "y": 200})";
    level += "]}";
    // The same text goes into the bundle below, so the bare side reads an equal level record.
    engine::FileSystem::WriteFileAtomic(data, level);

    engine::BundleBuilder builder;
    builder.AddText("Data", level);
    builder.AddSpriteFile("base", png);
    // The base picture counts as well: with two images for each of ten differences the list
    // reaches 21 files.
    bundleImages.push_back(png);
    for (int n = 1; n <= kDifferences; ++n) {
      for (const char* suffix : {"", "_frame"}) {
        const std::string name = "mix_" + std::to_string(n) + suffix;
        const fs::path file = folder / (name + ".png");
        // Doubling n keeps the seeds of different n apart: n = 1 draws from 2 and 3, n = 2 from 4
        // and 5. The base picture has 0, so none of them shares its seed.
        engine::ImageCodec::SavePng(Picture(180, 180, n * 2 + (*suffix ? 1 : 0)), file);
        builder.AddSpriteFile(name, file);
        bundleImages.push_back(file);
      }
    }
    builder.Write(bundle);
    // Loading the decoders now keeps their one-time setup out of the first timed IMG_Load.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  }
  ~Files() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

const Files& TheFiles() {
  // Built on the first call and kept until the program exits. Callers fetch it before their timing
  // loop, so generating the files is not measured.
  static Files files;
  return files;
}

void DecodeWithEngine(benchmark::State& state, const fs::path& file) {
  for (auto _ : state) {
    // The file is read anew in each iteration, as IMG_Load does on the bare side, so both times
    // include the read.
    auto texture = engine::ImageCodec::DecodeFile(file);
    if (!texture) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(texture);
  }
}

void DecodeBare(benchmark::State& state, const fs::path& file) {
  for (auto _ : state) {
    SDL_Surface* surface = IMG_Load(file.c_str());
    if (!surface) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(surface);
    // The caller owns the surface from IMG_Load; freeing it inside the loop counts the release and
    // stops memory from growing with the iterations.
    SDL_FreeSurface(surface);
  }
}

void BM_DecodePng_Engine(benchmark::State& state) { DecodeWithEngine(state, TheFiles().png); }
void BM_DecodePng_BareImageLibrary(benchmark::State& state) { DecodeBare(state, TheFiles().png); }
void BM_DecodeJpeg_Engine(benchmark::State& state) { DecodeWithEngine(state, TheFiles().jpeg); }
void BM_DecodeJpeg_BareImageLibrary(benchmark::State& state) { DecodeBare(state, TheFiles().jpeg); }
BENCHMARK(BM_DecodePng_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePng_BareImageLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpeg_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpeg_BareImageLibrary)->Unit(benchmark::kMillisecond);

// Open, read the level record and every sprite, unload: what loading a level picture costs.
void BM_LoadPictureBundle_Engine(benchmark::State& state) {
  const Files& files = TheFiles();
  for (auto _ : state) {
    auto bundle = engine::AssetBundle::LoadFromFile(files.bundle);
    if (!bundle) {
      state.SkipWithError("bundle failed to open");
      break;
    }
    auto assets = bundle->LoadAllAssets();
    // Expects 22 assets: the level text, the base sprite and two sprites for each of the ten
    // differences.
    if (assets.size() != 2 + 2 * kDifferences) state.SkipWithError("assets missing");
    benchmark::DoNotOptimize(assets);
    bundle->Unload(true);
  }
}
BENCHMARK(BM_LoadPictureBundle_Engine)->Unit(benchmark::kMillisecond);

void BM_LoadPictureFiles_BareImageLibrary(benchmark::State& state) {
  const Files& files = TheFiles();
  for (auto _ : state) {
    auto level = engine::FileSystem::ReadText(files.data);
    benchmark::DoNotOptimize(level);
    // Decodes the 21 images one after another, the same pictures the bundle benchmark loads as
    // sprites.
    for (const auto& file : files.bundleImages) {
      SDL_Surface* surface = IMG_Load(file.c_str());
      if (!surface) state.SkipWithError("decode failed");
      benchmark::DoNotOptimize(surface);
      SDL_FreeSurface(surface);
    }
  }
}
BENCHMARK(BM_LoadPictureFiles_BareImageLibrary)->Unit(benchmark::kMillisecond);

// Returns the process's running total of page faults served without disk access, across all its
// threads. Only the difference between two calls says anything about the work in between.
long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Goal: a cached bundle loads at most 1.1x the bare decode of its images. Both run in every
// iteration, one after the other, so the ratio holds on a busy machine; page faults per load show
// whether big buffers are reused or fetched from the system again.
void BM_LoadPictureBundle_RatioToBareDecode(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const Files& files = TheFiles();
  double bundleSeconds = 0, bareSeconds = 0;
  long bundleFaults = 0, bareFaults = 0;
  for (auto _ : state) {
    long faults = MinorFaults();
    auto start = Clock::now();
    {
      // The enclosing block ends before the clock is read, so destroying the assets and the bundle
      // counts towards the bundle's time and faults.
      auto bundle = engine::AssetBundle::LoadFromFile(files.bundle);
      if (!bundle) {
        state.SkipWithError("bundle failed to open");
        break;
      }
      auto assets = bundle->LoadAllAssets();
      if (assets.size() != 2 + 2 * kDifferences) state.SkipWithError("assets missing");
      benchmark::DoNotOptimize(assets);
      bundle->Unload(true);
    }
    bundleSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    bundleFaults += MinorFaults() - faults;

    // Both baselines are taken again, so the bare half starts from zero and carries nothing over
    // from the bundle half.
    faults = MinorFaults();
    start = Clock::now();
    auto level = engine::FileSystem::ReadText(files.data);
    benchmark::DoNotOptimize(level);
    for (const auto& file : files.bundleImages) {
      SDL_Surface* surface = IMG_Load(file.c_str());
      if (!surface) state.SkipWithError("decode failed");
      benchmark::DoNotOptimize(surface);
      SDL_FreeSurface(surface);
    }
    bareSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    bareFaults += MinorFaults() - faults;
  }
  // Turns the sums into means per load: 0.5 s over 10 iterations becomes 50 ms.
  const double n = static_cast<double>(state.iterations());
  state.counters["bundle_ms"] = bundleSeconds * 1000 / n;
  state.counters["bare_ms"] = bareSeconds * 1000 / n;
  // A ratio of the summed times, so one slow iteration weighs by its length instead of skewing a
  // mean of ratios. It is 0 when the loop stopped before any bare decode was timed.
  state.counters["ratio_to_bare"] = bareSeconds > 0 ? bundleSeconds / bareSeconds : 0;
  state.counters["bundle_faults"] = static_cast<double>(bundleFaults) / n;
  state.counters["bare_faults"] = static_cast<double>(bareFaults) / n;
}
BENCHMARK(BM_LoadPictureBundle_RatioToBareDecode)->Unit(benchmark::kMillisecond);

}  // namespace
