// The diagnostics panel's data pages: validating 10,000 recorded events against the packaged rule
// file with their run and per-event statistics (goal 50 ms), beside copying the same records
// bare; and a logs slice over 20,000 records (goal 5 ms), beside copying them bare.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "devtools/diagnostics/AssistantAnalyticsProvider.h"
#include "devtools/diagnostics/AssistantLogsProvider.h"
#include "engine/core/ResetRegistry.h"

namespace {

using namespace devtools;

// Two explicit events and one name pattern, matched to what Records generates: its success names
// end in 0 to 99, which fits the one-to-four-digit variable. Some generated values fall outside
// these rules on purpose of variety, so validation meets both passing and failing fields.
constexpr const char* kRules = R"({ "event_rules": { "explicit": {
    "level_start": { "level": { "field_type": "Int", "comparison": { "operator": "Gt", "value": 0 } },
                     "item_id": {}, "coin": { "field_type": "Int" } },
    "level_end": { "level": { "field_type": "Int" }, "result": { "valid_values": ["success", "fail"] },
                   "duration": { "field_type": "Int", "comparison": { "operator": "Ge", "value": 0 } } } },
  "patterns": [ { "event_pattern": "level_end_success_{n}", "variables": { "n": { "type": "int", "match": "[0-9]{1,4}" } },
                  "rules": { "item_id": {} } } ] } })";

std::vector<AssistantAnalyticsRecordPtr> Records(int count) {
  std::vector<AssistantAnalyticsRecordPtr> records;
  // One property map is shared by all the records, so building them allocates it once and every
  // item points at the same constant data.
  auto properties = std::make_shared<const AssistantAnalyticsProperties>(AssistantAnalyticsProperties{{"tier", "gold"}});
  for (int i = 0; i < count; ++i) {
    auto item = std::make_shared<AssistantAnalyticsRecordItem>();
    item->Sequence = i + 1;
    item->Kind = AssistantAnalyticsRecordKind::Event;
    // Cycles through six single-bit values, 1 to 32: i = 8 gives 1 << 2, or 4.
    item->CapabilitiesValue = 1 << (i % 6);
    item->Properties = properties;
    switch (i % 3) {
      case 0:
        item->EventName = "level_start";
        // The level is 0 whenever i is a multiple of 150, which the "Gt 0" rule excludes; i = 150
        // gives level 0 and item "p30".
        item->Parameters = {{"level", int32_t{i % 50}}, {"item_id", std::string("p") + std::to_string(i % 40)}, {"coin", 10}};
        break;
      case 1:
        item->EventName = "level_end";
        // Multiples of 7 carry "quit", which is not among the rule's valid values: i = 7 gives
        // "quit", i = 1 gives "success".
        item->Parameters = {{"level", int32_t{3}}, {"result", std::string(i % 7 ? "success" : "quit")}, {"duration", int64_t{i}}};
        break;
      default:
        item->EventName = "level_end_success_" + std::to_string(i % 100);
        item->Parameters = {{"item_id", std::string("p1")}};
    }
    records.push_back(std::move(item));
  }
  return records;
}

void BM_AssistantAnalyticsValidate10k(benchmark::State& state) {
  // Parsing the rules and building the records happen before the loop, so neither counts towards
  // the measured times.
  auto calibration = AssistantAnalyticsCalibration::CreateFromJson(kRules);
  const auto records = Records(10000);
  double kept = 0, bare = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    // The copy lives to the end of the iteration, so its destruction falls outside both timed
    // spans.
    auto copy = records;
    benchmark::DoNotOptimize(copy);
    bare += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    auto snapshot = AssistantAnalyticsProvider::BuildSnapshot(records, calibration.get());
    // The statistics read the snapshot's records and expected events, so the snapshot has to be
    // built first; the goal covers both steps together.
    auto stats = AssistantAnalyticsEventStatistic::FromRecords(snapshot.Records, snapshot.ExpectedEvents);
    benchmark::DoNotOptimize(stats);
    kept += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  state.counters["ms"] = kept / static_cast<double>(runs);
  state.counters["bare_copy_ms"] = bare / static_cast<double>(runs);
  // Below 1 meets the goal: an average of 40 ms gives 0.8.
  state.counters["ratio_to_50ms_goal"] = kept / static_cast<double>(runs) / 50;
}
BENCHMARK(BM_AssistantAnalyticsValidate10k)->Unit(benchmark::kMillisecond);

void BM_AssistantLogsSlice20k(benchmark::State& state) {
  {
    AssistantLogsProvider provider;
    provider.Dispose();  // only the records given here
    using LogRecord = AssistantLogsProvider::LogRecord;
    // Every fifth record is tagged "Store", 4,000 of the 20,000, and the rest "Net".
    for (int i = 0; i < 20000; ++i)
      provider.HandleLogRecord(LogRecord(i + 1, LogRecord::Clock::now(), i % 6, i % 5 ? "Net" : "Store",
                                         "message number " + std::to_string(i)));
    double kept = 0, bare = 0;
    int64_t runs = 0;
    for (auto _ : state) {
      auto start = std::chrono::steady_clock::now();
      // The baseline goes through LoadSlice as well, differing from the measured call only in the
      // query's last argument, so the gap between the two counters is the cost of the larger
      // slice.
      auto all = provider.LoadSlice(AssistantLogQuery({}, 0, 1));  // the copy under the lock and the tags
      benchmark::DoNotOptimize(all);
      bare += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      start = std::chrono::steady_clock::now();
      auto slice = provider.LoadSlice(AssistantLogQuery({}, 0, INT32_MAX));
      benchmark::DoNotOptimize(slice);
      kept += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      ++runs;
    }
    state.counters["ms"] = kept / static_cast<double>(runs);
    state.counters["one_row_ms"] = bare / static_cast<double>(runs);
    state.counters["ratio_to_5ms_goal"] = kept / static_cast<double>(runs) / 5;
  }
  // The inner block ends first, so the provider is already destroyed when the registry resets.
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_AssistantLogsSlice20k)->Unit(benchmark::kMillisecond);

}  // namespace
