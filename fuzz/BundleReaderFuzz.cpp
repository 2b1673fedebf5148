// Asset bundles: a downloaded zip opened and every asset in it read.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"

// Passes the input through a file, since the bundle calls take a path: only what IsBundleFile
// accepts is loaded, then each listed asset is read by name before the bundle is unloaded.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The process id keeps parallel runs from overwriting each other's file.
  static const std::filesystem::path file = [] {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    return std::filesystem::temp_directory_path() / ("fuzz-bundle-" + std::to_string(::getpid()) + ".bundle");
  }();
  engine::FileSystem::WriteFileAtomic(file, std::span<const std::uint8_t>(data, size));
  std::string why;
  if (!engine::AssetBundle::IsBundleFile(file, &why)) return 0;
  if (auto bundle = engine::AssetBundle::LoadFromFile(file)) {
    for (const auto& info : bundle->Assets()) bundle->LoadAsset(info.name);
    bundle->Unload(true);
  }
  return 0;
}
