// The developer bridge's costs, each beside a bare reference run in the same process: the
// bridge's JSON reader against nlohmann::json's parse of the same texts. Each prints the ratio
// its goal is stated in.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devtools/rpc/MiniJson.h"

namespace {

// What the bridge reads: small requests and answers, an event line, and the larger answers of
// "client.remote.config" and "client.app.property".
std::vector<std::string> BridgeTexts() {
  std::vector<std::string> texts{
      R"({"jsonrpc":"2.0","method":"client.remote.config","params":{"force":true},"id":3})",
      R"({"jsonrpc":"2.0","result":{"status":"success"},"id":41})",
      R"({"jsonrpc":"2.0","method":"server.getEvent","params":{"content":"12:00:00.123 [EVENT] <F-----> level_end {\"level\":12,\"result\":\"win\",\"time\":83.5,\"hints\":1}"},"id":1207})",
      R"([{"jsonrpc":"2.0","method":"client.logcat","id":1},{"jsonrpc":"2.0","method":"client.account.info","id":2}])"};
  std::string config = R"({"jsonrpc":"2.0","result":{)";
  for (int i = 0; i < 60; ++i) {
    if (i) config += ",";
    config += "\"remote_key_" + std::to_string(i) + " [Remote]\":\"" + std::to_string(i * 37) + "\"";
  }
  texts.push_back(config + R"(},"id":7})");
  std::string properties = R"({"jsonrpc":"2.0","result":[)";
  for (int i = 0; i < 40; ++i) {
    if (i) properties += ",";
    properties += "{\"mavo@property_" + std::to_string(i) + "\":\"value \\u00e9 " + std::to_string(i) + "\"}";
  }
  texts.push_back(properties + R"(],"id":8})");
  return texts;
}

template <class Parse>
double NanosecondsPerRound(const std::vector<std::string>& texts, int rounds, Parse parse) {
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r)
    for (const std::string& text : texts) parse(text);
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / rounds;
}

// Goal: the bridge reads its texts at least as fast as nlohmann::json parses them (ratio <= 1).
void BM_MiniJsonReadAgainstNlohmann(benchmark::State& state) {
  const std::vector<std::string> texts = BridgeTexts();
  double mini = 0, reference = 0;
  for (auto _ : state) {
    mini += NanosecondsPerRound(texts, 200, [](const std::string& t) { benchmark::DoNotOptimize(devtools::MiniJson::Deserialize(t)); });
    reference += NanosecondsPerRound(texts, 200, [](const std::string& t) { benchmark::DoNotOptimize(nlohmann::json::parse(t)); });
  }
  state.counters["minijson_us_per_round"] = mini / 1000 / static_cast<double>(state.iterations());
  state.counters["nlohmann_us_per_round"] = reference / 1000 / static_cast<double>(state.iterations());
  state.counters["ratio_to_nlohmann"] = mini / reference;
}
BENCHMARK(BM_MiniJsonReadAgainstNlohmann)->Iterations(20);

}  // namespace
