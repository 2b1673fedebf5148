// Remote configuration's hot reads: a warm string read through the facade (the road of every
// game reader) and the low-end device rule evaluated against the device's facts. Each prints
// the ratio its goal is stated in.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Paths.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/integration/ConditionRuleEvaluator.h"

namespace {

namespace fs = std::filesystem;

// Goal: a warm GetString (the snapshot made, the key held by the fetched values) costs at most 2 µs
// and 1.5x the same text copied out of a bare map, measured beside it in batches of 100.
void BM_RemoteGetStringWarm(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / ("spotdiff-bench-remote-" + std::to_string(::getpid()));
  engine::ResetRegistry::ResetAll();
  engine::Paths::SetPersistentDataPath(folder);
  engine::Log::SetStderrEnabled(false);
  {
    engine::Engine engine;
    using mavo::sdk::framework::LegacySDKProxy;
    LegacySDKProxy::SetRemoteValues(std::map<std::string, std::string>{
        {"level_interstitial", "3"}, {"app_rater", "{}"}, {"low_end_device_rule", R"({"field":"a","op":"==","value":1})"}});
    benchmark::DoNotOptimize(LegacySDKProxy::GetRemoteString("low_end_device_rule"));
    // The bare reference: the same text copied out of a map of the same values.
    const std::map<std::string, std::string, std::less<>> bare{
        {"level_interstitial", "3"}, {"app_rater", "{}"}, {"low_end_device_rule", R"({"field":"a","op":"==","value":1})"}};
    double readSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(LegacySDKProxy::GetRemoteString("low_end_device_rule"));
      const auto middle = std::chrono::steady_clock::now();
      for (int i = 0; i < 100; ++i) {
        const auto found = bare.find(std::string_view("low_end_device_rule"));
        benchmark::DoNotOptimize(found != bare.end() ? found->second : std::string());
      }
      const auto end = std::chrono::steady_clock::now();
      readSeconds += std::chrono::duration<double>(middle - start).count();
      bareSeconds += std::chrono::duration<double>(end - middle).count();
    }
    const double us = readSeconds * 1e6 / 100 / static_cast<double>(state.iterations());
    state.counters["us_per_read"] = us;
    state.counters["ratio_to_2us_goal"] = us / 2;
    state.counters["ratio_to_bare_map"] = bareSeconds > 0 ? readSeconds / bareSeconds : 0;
    engine::ResetRegistry::ResetAll();
  }
  engine::Log::SetStderrEnabled(true);
  std::error_code ec;
  fs::remove_all(folder, ec);
}
BENCHMARK(BM_RemoteGetStringWarm);

// Goal: the "any" rule of an old API level or a listed model, on a device of API 30 and model
// "B", evaluates in at most 20 µs.
void BM_LowEndAnyRule(benchmark::State& state) {
  const auto rule = game::ConditionRuleEvaluator::Create(
      R"({"any":[{"field":"android_sdk_version","op":"<","value":26},{"field":"model","op":"in","value":["A","B"]}]})");
  const game::ConditionRuleEvaluator::Context context{
      {"cpu", "ARMv8"},          {"model", "B"},          {"brand", "brand"}, {"is_tablet", false},
      {"memory_size", 2048},     {"android_sdk_version", 30}, {"ios_os_version", 0}, {"cpu_core_number", 8},
      {"dpi", 420.0}};
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(rule.Evaluate(context));
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                    static_cast<double>(state.iterations());
  state.counters["us_per_evaluation"] = us;
  state.counters["ratio_to_20us_goal"] = us / 20;
}
BENCHMARK(BM_LowEndAnyRule);

}  // namespace
