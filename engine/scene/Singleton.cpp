/*
 * Keeps one process-wide loader in a function-local static, built on first use; until a loader is
 * set, Load yields null.
 */
#include "engine/scene/Singleton.h"

namespace engine {
namespace {

ResourceTemplates::Loader& TemplateLoader() {
  static ResourceTemplates::Loader loader;
  return loader;
}

}  // namespace

void ResourceTemplates::SetLoader(Loader loader) { TemplateLoader() = std::move(loader); }

const GameObject* ResourceTemplates::Load(const std::string& path) {
  auto& loader = TemplateLoader();
  return loader ? loader(path) : nullptr;
}

}  // namespace engine
