/*
 * Looks up a material's properties, kept in one map per type, so a name may exist in several.
 * Lookups use find, not operator[], so asking for a missing name never adds it.
 */
#include "engine/media/Material.h"

namespace engine {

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
