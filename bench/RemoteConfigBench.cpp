// Remote configuration's hot reads: a warm string read through the facade (the road of every
// game reader) and the low-end device rule evaluated against the device's facts. Each prints
// the ratio its goal is stated in.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Paths.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/integration/ConditionRuleEvaluator.h"

namespace {

namespace fs = std::filesystem;

// Goal: a warm GetString (the snapshot made, the key held by the fetched values) costs at most 2 µs.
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
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(LegacySDKProxy::GetRemoteString("low_end_device_rule"));
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    state.counters["us_per_read"] = us;
    state.counters["ratio_to_2us_goal"] = us / 2;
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
