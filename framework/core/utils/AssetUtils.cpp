/*
 * Passes load requests to one process-wide loader and turns a missing loader or a failure into a
 * warning and an empty asset. The typed methods only pick a kind; Load does the work for them.
 */
#include "framework/core/utils/AssetUtils.h"

#include <mutex>

#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "AssetUtils";

struct State {
  std::mutex mutex;
  std::shared_ptr<IAssetUtilsLoader> loader;
};
// Built on first use, so code that runs during static initialization already finds a constructed
// mutex.
State& S() {
  static State state;
  return state;
}

// Exists for its initializer, which registers a callback that drops the loader.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { AssetUtils::SetLoader(nullptr); });

const char* KindName(AssetUtilsKind kind) {
  switch (kind) {
    case AssetUtilsKind::GameObject: return "GameObject";
    case AssetUtilsKind::Sprite: return "Sprite";
    case AssetUtilsKind::Font: return "Font";
  }
  return "?";
}

}  // namespace

void AssetUtils::SetLoader(std::shared_ptr<IAssetUtilsLoader> loader) {
  std::lock_guard lock(S().mutex);
  S().loader = std::move(loader);
}

engine::Task<engine::AssetObject> AssetUtils::LoadGameObject(std::string path) {
  return Load(AssetUtilsKind::GameObject, std::move(path));
}
engine::Task<engine::AssetObject> AssetUtils::LoadSprite(std::string path) {
  return Load(AssetUtilsKind::Sprite, std::move(path));
}
engine::Task<engine::AssetObject> AssetUtils::LoadFont(std::string path) {
  return Load(AssetUtilsKind::Font, std::move(path));
}

engine::Task<engine::AssetObject> AssetUtils::Load(AssetUtilsKind kind, std::string path) {
  std::shared_ptr<IAssetUtilsLoader> loader;
  {
    std::lock_guard lock(S().mutex);
    // The copy keeps this loader alive through the await even if SetLoader replaces it meanwhile.
    // The lock ends before the await, so a slow load does not block SetLoader.
    loader = S().loader;
  }
  if (!loader) {
    Log::W(std::string("No asset loader registered: ") + KindName(kind) + " " + path + " not loaded", kTag);
    co_return engine::AssetObject{};
  }
  try {
    // Awaiting inside the try is what brings the loader's exceptions to the catch below. The path
    // is not moved, since the warning still needs it.
    co_return co_await loader->Load(kind, path);
  } catch (...) {
    Log::W(std::string("Failed to load ") + KindName(kind) + " " + path + ": " +
               MavoFoundation::MessageOf(std::current_exception()),
           kTag);
  }
  co_return engine::AssetObject{};
}

}  // namespace mavo::sdk::framework
