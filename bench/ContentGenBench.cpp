// Sample-content generation: one picture from plan to bundle file on one thread, and the
// whole sample set on every core (the build runs it; it must stay well under a minute).
#if defined(CONTENTGEN_CLIPART_DIR)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "tools/contentgen/Clipart.h"
#include "tools/contentgen/SampleSet.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder for one run, removed afterwards.
struct Scratch {
  // The process id in the name keeps two bench processes running at once out of each other's
  // folder. Within one process every Scratch has the same path, so only one may be alive at a
  // time.
  fs::path path = fs::temp_directory_path() / ("contentgen-bench-" + std::to_string(::getpid()));
  Scratch() { fs::remove_all(path); }
  ~Scratch() {
    std::error_code ec;
    // The error_code overload reports a failed removal instead of throwing, which in a destructor
    // would end the program.
    fs::remove_all(path, ec);
  }
};

const contentgen::ClipartLibrary& Library() {
  // Loaded on the first call and shared by both benchmarks, which call this before their timed
  // loops. If the load throws, the static stays unset and the next call tries again.
  static const contentgen::ClipartLibrary library = [] {
    std::string error;
    auto loaded = contentgen::ClipartLibrary::Load(CONTENTGEN_CATALOGUE, CONTENTGEN_CLIPART_DIR,
                                                   static_cast<int>(std::thread::hardware_concurrency()), &error);
    if (!loaded) throw std::runtime_error(error);
    return std::move(*loaded);
  }();
  return library;
}

void BM_ContentGenPicture(benchmark::State& state) {
  const auto& library = Library();
  Scratch dir;
  contentgen::SampleSetOptions options;
  contentgen::PictureJob job;
  job.diff = static_cast<int>(state.range(0));
  job.theme = "meadow";
  int n = 0;
  for (auto _ : state) {
    // The counter gives each pass its own id, 15_0_meadow then 15_1_meadow, so no pass reuses the
    // id of an earlier one.
    job.id = std::to_string(job.diff) + "_" + std::to_string(n++) + "_meadow";
    std::string error;
    if (!contentgen::WritePicture(library, job, dir.path, options, &error)) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_ContentGenPicture)->Arg(15)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_ContentGenSampleSet(benchmark::State& state) {
  const auto& library = Library();
  contentgen::SampleSetOptions options;
  options.workers = static_cast<int>(std::thread::hardware_concurrency());
  for (auto _ : state) {
    // Made anew in each pass so that the set is written from an empty folder; clearing it is part
    // of the measured time.
    Scratch dir;
    std::string error;
    if (!contentgen::WriteSampleSet(library, dir.path, options, &error)) state.SkipWithError(error.c_str());
  }
  state.counters["pictures"] = static_cast<double>(contentgen::PlanSampleSet(options).size());
  state.counters["workers"] = options.workers;
}
// Wall time is reported because CPU time of the calling thread would miss work done on other
// threads.
BENCHMARK(BM_ContentGenSampleSet)->Iterations(2)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
#endif
