/*
 * Turns parsed layout values into object paths and materials for the property readers, and words
 * the error for an object without the wanted component. Both readers run at parse time and throw
 * LayoutValueError on bad input, so the load fails before anything is instantiated. Null is
 * accepted by both and yields an empty result.
 */
#include "engine/ui/layout/LayoutProperty.h"

namespace engine::layout_detail {

std::optional<std::string> ReadReferencePath(const LayoutValue& value, LayoutParseContext& parse) {
  if (value.IsNull()) return std::nullopt;
  const char* expected = "a reference {\"ref\": \"Path/To/Object\"} or null";
  // Size must be exactly 1, so {"ref": "A", "x": 1} is refused rather than having its extra member
  // ignored.
  if (value.GetKind() != LayoutValue::Kind::Object || value.Size() != 1 || !value.Member("ref"))
    throw LayoutValueError(std::string("expected ") + expected + ", got " + value.Excerpt());
  std::string path = value.Member("ref")->AsString();
  // "." and "" both become the empty path, the single form in which the root is noted and looked
  // up.
  if (path == ".") path.clear();
  if (!path.empty()) {
    // Refuses "/Panel", "Panel/" and "Panel//Button".
    if (path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos)
      throw LayoutValueError("the reference path '" + path + "' has an empty part");
  }
  // Reached only with a well-formed path; a null reference has returned earlier and is not noted.
  parse.NoteReference(path);
  return path;
}

std::shared_ptr<Material> ReadMaterial(const LayoutValue& value) {
  if (value.IsNull()) return nullptr;
  if (value.GetKind() == LayoutValue::Kind::String) return std::make_shared<Material>(value.AsString());
  if (value.GetKind() != LayoutValue::Kind::Object)
    throw LayoutValueError(std::string("expected a shader name or a material object, got ") + value.KindName());
  std::string shader = "UI/Default";
  if (auto given = value.Member("shader")) shader = given->AsString();
  auto material = std::make_shared<Material>(shader);
  for (const auto& [key, inner] : value.Members()) {
    if (key == "shader") continue;
    if (key != "floats" && key != "colors" && key != "vectors")
      throw LayoutValueError("a material has no member '" + key + "' (shader, floats, colors, vectors)");
    inner.ExpectObject();
    for (const auto& [name, item] : inner.Members()) {
      // Adds the place to the message, such as "floats.glow: " before the reason.
      try {
        if (key == "floats") material->SetFloat(name, item.AsFloat());
        if (key == "colors") material->SetColor(name, item.AsColor());
        if (key == "vectors") material->SetVector(name, item.AsVector4());
      } catch (const LayoutValueError& e) {
        throw LayoutValueError(key + "." + name + ": " + e.what());
      }
    }
  }
  return material;
}

std::string MissingComponent(const std::string& path, const std::string& typeName) {
  return "the object at '" + (path.empty() ? std::string(".") : path) + "' has no " + typeName;
}

}  // namespace engine::layout_detail
