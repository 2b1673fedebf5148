// The development collection's batches and reads, from anyone on the network: a batch is kept
// whole or refused whole with a message, and reads of what was kept stay well-formed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/storage/Json.h"
#include "tools/backend-server/CollectionStore.h"

namespace {
backendserver::CollectionStore& Store() {
  static auto* store = [] {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    const auto folder = std::filesystem::temp_directory_path() / ("fuzz-batch-records-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return new backendserver::CollectionStore(folder / "collection.sqlite");
  }();
  return *store;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto& store = Store();
  const auto posted = store.Handle("POST", "/collect/v1/batch", {}, std::string(text));
  if (!engine::ParseJson(posted.body)) __builtin_trap();  // every answer is JSON
  // The device the batch named, read back after a cursor from the input.
  const auto batch = engine::ParseJson(std::string(text));
  if (!batch || !batch->is_object() || !batch->contains("device") || !(*batch)["device"].is_string()) return 0;
  const std::string device = (*batch)["device"].get<std::string>();
  const std::string after = text.size() > 8 ? std::string(text.substr(text.size() - 8)) : std::string(text);
  const auto read = store.Handle("GET", "/collect/v1/devices/" + device + "/events", {{"after", after}, {"limit", "5"}}, "");
  if (!engine::ParseJson(read.body)) __builtin_trap();
  return 0;
}
