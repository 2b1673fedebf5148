/*
 * Looks up a material's named properties and hands out the version numbers that its setters renew
 * through Changed after each write.
 */
#include "engine/media/Material.h"

#include <atomic>

namespace engine {

uint64_t Material::NextVersion() {
  // Relaxed order is enough: the increment is atomic, so no two callers get the same number, and
  // no other data is published through it.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void Material::Changed() { _version = NextVersion(); }

float Material::GetFloat(const std::string& name, float fallback) const {
  auto it = _floats.find(name);
  return it == _floats.end() ? fallback : it->second;
}

Vector4 Material::GetVector(const std::string& name) const {
  auto it = _vectors.find(name);
  return it == _vectors.end() ? Vector4{} : it->second;
}

Color Material::GetColor(const std::string& name, Color fallback) const {
  auto it = _colors.find(name);
  return it == _colors.end() ? fallback : it->second;
}

bool Material::HasProperty(const std::string& name) const {
  return _floats.count(name) || _vectors.count(name) || _colors.count(name);
}

}  // namespace engine
