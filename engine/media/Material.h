#pragma once
// What a graphic is drawn with besides its colour and texture.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Math.h"

namespace engine {

// A named shader with float, vector and colour properties (a circular spotlight reads _Center and _Slider).
class Material {
 public:
  explicit Material(std::string shader = "UI/Default") : _shader(std::move(shader)) {}
  const std::string& Shader() const { return _shader; }
  void SetFloat(const std::string& name, float value) { _floats[name] = value; Changed(); }
  float GetFloat(const std::string& name, float fallback = 0) const;
  void SetVector(const std::string& name, Vector4 value) { _vectors[name] = value; Changed(); }
  Vector4 GetVector(const std::string& name) const;
  void SetColor(const std::string& name, Color value) { _colors[name] = value; Changed(); }
  Color GetColor(const std::string& name, Color fallback = Color::White()) const;
  bool HasProperty(const std::string& name) const;
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
  // Unique to these contents among all materials: moves on with every change (a copy keeps it,
  // as it holds the same contents).
  uint64_t Version() const { return _version; }

 private:
  void Changed();

  std::string _shader;
  std::map<std::string, float> _floats;
  std::map<std::string, Vector4> _vectors;
  std::map<std::string, Color> _colors;
  uint64_t _version = NextVersion();
  static uint64_t NextVersion();
};

}  // namespace engine
