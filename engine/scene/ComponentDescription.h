#pragma once
// What a component type says about its fields, in the form the scene needs: how to point its
// references at the copies after an object tree is cloned, and how to write its fields out for a
// readable picture of the tree (the UI dump). Types fill it through engine::ComponentSchema
// (engine/ui/layout/ComponentSchema.h), which also gives the layout binding; nothing here knows files.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class CloneMap;
class Component;

// A sink for one field value; the dump implements it.
class FieldWriter {
 public:
  virtual ~FieldWriter() = default;
  virtual void Null() = 0;
  virtual void Bool(bool value) = 0;
  virtual void Integer(long long value) = 0;
  virtual void Number(double value) = 0;
  virtual void String(std::string_view value) = 0;
  virtual void BeginArray() = 0;
  virtual void EndArray() = 0;
  virtual void BeginObject() = 0;
  virtual void Key(std::string_view key) = 0;
  virtual void EndObject() = 0;
};

struct DescribedField {
  std::string name;
  // Points references into the template at their copies; empty for a field that holds none.
  std::function<void(Component&, const CloneMap&)> remap;
  // Empty for a field that cannot be shown.
  std::function<void(const Component&, FieldWriter&)> write;
};

struct ComponentDescription {
  std::string typeName;  // as layouts and the dump name it
  std::vector<DescribedField> fields;

  bool HasReferences() const;
  void Remap(Component& clone, const CloneMap& map) const;
};

// Descriptions by the exact (most derived) C++ type. Later entries for a type replace earlier ones.
class ComponentDescriptions {
 public:
  static void Add(std::type_index type, std::shared_ptr<const ComponentDescription> description);
  // Null for a type nobody described.
  static std::shared_ptr<const ComponentDescription> Find(std::type_index type);
  static std::shared_ptr<const ComponentDescription> Of(const Component& component);
};

}  // namespace engine
