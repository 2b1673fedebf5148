#pragma once
// One description of a component type's fields, beside the type. It drives the layout binding
// (what a layout file may set), the remapping of references when an object tree is copied, and the
// UI dump. A type declares `static void Describe(engine::ComponentSchema&)` and registers itself in
// its own .cpp:
//
//   void CoinBar::Describe(engine::ComponentSchema& schema) {
//     schema.Field("count", &CoinBar::count)
//         .Field("icon", &CoinBar::icon)                      // Ref<Image>: {"ref": "Icon"}, remapped on copy
//         .Enum("state", &CoinBar::state, {{"Locked", State::Locked}, {"Open", State::Open}})
//         .Field("progress", &CoinBar::_progress, [](CoinBar& c, float p) { c.SetProgress(p); });
//   }
//   SPOTDIFF_COMPONENT(CoinBar, "CoinBar");
//
// A derived type calls its base's Describe first. Field types: those LayoutConvert reads (values,
// sprites, textures, materials, Ref<GameObject>, Ref<C> and C* of components, std::vector of these);
// references are also remapped inside vectors and string-keyed maps.
#include <algorithm>
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/media/Texture.h"
#include "engine/scene/ComponentDescription.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/layout/LayoutProperty.h"

namespace engine {

namespace schema_detail {

template <class V>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

template <class V>
struct IsVector : std::false_type {};
template <class V, class A>
struct IsVector<std::vector<V, A>> : std::true_type {};

template <class V>
struct IsStringMap : std::false_type {};
template <class V, class... R>
struct IsStringMap<std::map<std::string, V, R...>> : std::true_type {};
template <class V, class... R>
struct IsStringMap<std::unordered_map<std::string, V, R...>> : std::true_type {};

template <class V>
struct IsNamedList : std::false_type {};
template <class V, class A>
struct IsNamedList<std::vector<std::pair<std::string, V>, A>> : std::true_type {};

// Whether a value of type V can hold a reference into an object tree.
template <class V>
constexpr bool HoldsReferences() {
  if constexpr (IsRef<V>::value) return true;
  else if constexpr (std::is_pointer_v<V>) return layout_detail::Referable<std::remove_cv_t<std::remove_pointer_t<V>>>;
  else if constexpr (IsNamedList<V>::value) return HoldsReferences<typename V::value_type::second_type>();
  else if constexpr (IsVector<V>::value) return HoldsReferences<typename V::value_type>();
  else if constexpr (IsStringMap<V>::value) return HoldsReferences<typename V::mapped_type>();
  else return false;
}

template <class V>
void Remap(V& value, const CloneMap& map) {
  if constexpr (IsRef<V>::value || std::is_pointer_v<V>) {
    value = map.Remap(value);
  } else if constexpr (IsNamedList<V>::value || IsStringMap<V>::value) {
    for (auto& entry : value) Remap(entry.second, map);
  } else if constexpr (IsVector<V>::value) {
    for (auto& element : value) Remap(element, map);
  }
}

inline void WriteTarget(const GameObject* object, FieldWriter& out) {
  if (object) out.String(object->Path());
  else out.Null();
}

std::string ColorText(const Color& color);

template <class V>
constexpr bool Writable() {
  if constexpr (std::is_arithmetic_v<V> || std::is_same_v<V, std::string> || std::is_same_v<V, Vector2> ||
                std::is_same_v<V, Vector3> || std::is_same_v<V, Vector4> || std::is_same_v<V, Rect> ||
                std::is_same_v<V, Color> || std::is_same_v<V, std::shared_ptr<Sprite>> ||
                std::is_same_v<V, std::shared_ptr<Texture>> || std::is_same_v<V, std::shared_ptr<Material>> ||
                IsRef<V>::value)
    return true;
  else if constexpr (std::is_pointer_v<V>) return HoldsReferences<V>();
  else if constexpr (IsNamedList<V>::value) return Writable<typename V::value_type::second_type>();
  else if constexpr (IsVector<V>::value) return Writable<typename V::value_type>();
  else if constexpr (IsStringMap<V>::value) return Writable<typename V::mapped_type>();
  else return false;
}

// Readable forms: references as the path of their object, sprites and textures by name,
// materials by shader, colours as "#RRGGBBAA".
template <class V>
void Write(const V& value, FieldWriter& out) {
  if constexpr (std::is_same_v<V, bool>) {
    out.Bool(value);
  } else if constexpr (std::is_integral_v<V>) {
    out.Integer(static_cast<long long>(value));
  } else if constexpr (std::is_floating_point_v<V>) {
    out.Number(static_cast<double>(value));
  } else if constexpr (std::is_same_v<V, std::string>) {
    out.String(value);
  } else if constexpr (std::is_same_v<V, Vector2>) {
    out.BeginArray(), out.Number(value.x), out.Number(value.y), out.EndArray();
  } else if constexpr (std::is_same_v<V, Vector3>) {
    out.BeginArray(), out.Number(value.x), out.Number(value.y), out.Number(value.z), out.EndArray();
  } else if constexpr (std::is_same_v<V, Vector4>) {
    out.BeginArray(), out.Number(value.x), out.Number(value.y), out.Number(value.z), out.Number(value.w);
    out.EndArray();
  } else if constexpr (std::is_same_v<V, Rect>) {
    out.BeginArray(), out.Number(value.x), out.Number(value.y), out.Number(value.width), out.Number(value.height);
    out.EndArray();
  } else if constexpr (std::is_same_v<V, Color>) {
    out.String(ColorText(value));
  } else if constexpr (std::is_same_v<V, std::shared_ptr<Sprite>> || std::is_same_v<V, std::shared_ptr<Texture>>) {
    if (value) out.String(value->Name());
    else out.Null();
  } else if constexpr (std::is_same_v<V, std::shared_ptr<Material>>) {
    if (value) out.String(value->Shader());
    else out.Null();
  } else if constexpr (IsRef<V>::value || std::is_pointer_v<V>) {
    const auto* target = [&] {
      if constexpr (IsRef<V>::value) return value.Get();
      else return value;
    }();
    if constexpr (std::is_same_v<std::remove_cv_t<std::remove_pointer_t<decltype(target)>>, GameObject>)
      WriteTarget(target, out);
    else
      WriteTarget(target ? target->GetGameObject() : nullptr, out);
  } else if constexpr (IsNamedList<V>::value || IsStringMap<V>::value) {
    // Sorted, so an unordered map dumps the same way every run.
    std::vector<const typename V::value_type*> entries;
    for (const auto& entry : value) entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
    out.BeginObject();
    for (const auto* entry : entries) {
      out.Key(entry->first);
      Write(entry->second, out);
    }
    out.EndObject();
  } else if constexpr (IsVector<V>::value) {
    out.BeginArray();
    for (const auto& element : value) Write(element, out);
    out.EndArray();
  }
}

// A property of C serving an owner C derives from (the owner is always a C when it runs).
template <class Owner, class C>
LayoutProperty<Owner> Lift(LayoutProperty<C> property) {
  if constexpr (std::is_same_v<Owner, C>) {
    return property;
  } else {
    auto read = [typedRead = std::move(property.read)](const LayoutValue& value, LayoutParseContext& parse) {
      LayoutPrepared<C> typed = typedRead(value, parse);
      LayoutPrepared<Owner> prepared;
      if (typed.now)
        prepared.now = [f = std::move(typed.now)](Owner& o, LayoutContext& context) { f(static_cast<C&>(o), context); };
      if (typed.later)
        prepared.later = [f = std::move(typed.later)](Owner& o, LayoutContext& context) {
          f(static_cast<C&>(o), context);
        };
      return prepared;
    };
    return LayoutProperty<Owner>(std::move(property.name), std::move(read));
  }
}

}  // namespace schema_detail

// The fields of an owner type: a component type (Owner = Component) or a record nested in one.
template <class Owner>
class FieldSchema {
 public:
  struct Entry {
    std::string name;
    std::function<void(Owner&, const CloneMap&)> remap;
    std::function<void(const Owner&, FieldWriter&)> write;
  };

  // A data member a file sets directly.
  template <class C, class V>
    requires std::derived_from<C, Owner>
  FieldSchema& Field(std::string name, V C::*member) {
    AddProperty<C>(LayoutField(name, member));
    return Describe<C>(std::move(name), member);
  }
  // A data member a file sets through `set` (which keeps the type's invariants).
  template <class C, class V, class Set>
    requires(std::derived_from<C, Owner> && std::invocable<Set&, C&, V>)
  FieldSchema& Field(std::string name, V C::*member, Set set) {
    AddProperty<C>(LayoutSetter<C, V>(name, std::move(set)));
    return Describe<C>(std::move(name), member);
  }
  // A data member with a reader of its own for files.
  template <class C, class V>
    requires std::derived_from<C, Owner>
  FieldSchema& Field(std::string name, V C::*member, LayoutProperty<C> reader) {
    reader.name = name;
    AddProperty<C>(std::move(reader));
    return Describe<C>(std::move(name), member);
  }
  // An enumeration member, written by name in files and in the dump.
  template <class C, class E>
    requires(std::derived_from<C, Owner> && std::is_enum_v<E>)
  FieldSchema& Enum(std::string name, E C::*member, std::vector<std::pair<std::string, E>> names) {
    AddProperty<C>(LayoutEnumField(name, member, names));
    Entry entry{std::move(name), {}, {}};
    entry.write = [member, names = std::move(names)](const Owner& owner, FieldWriter& out) {
      E value = static_cast<const C&>(owner).*member;
      for (const auto& [label, item] : names)
        if (item == value) return out.String(label);
      out.Integer(static_cast<long long>(value));
    };
    _entries.push_back(std::move(entry));
    return *this;
  }
  // A member that is itself a record of fields, written as an object of them.
  template <class C, class S>
    requires std::derived_from<C, Owner>
  FieldSchema& Nested(std::string name, S C::*member, FieldSchema<S> fields) {
    AddProperty<C>(LayoutNested(name, member, fields.Properties()));
    auto inner = std::make_shared<FieldSchema<S>>(std::move(fields));
    Entry entry{std::move(name), {}, {}};
    if (inner->HasReferences())
      entry.remap = [member, inner](Owner& owner, const CloneMap& map) {
        inner->Remap(static_cast<C&>(owner).*member, map);
      };
    entry.write = [member, inner](const Owner& owner, FieldWriter& out) {
      inner->Write(static_cast<const C&>(owner).*member, out);
    };
    _entries.push_back(std::move(entry));
    return *this;
  }
  // State code sets (bound by path, handed over at run time) that files do not: still remapped on copy
  // and dumped.
  template <class C, class V>
    requires std::derived_from<C, Owner>
  FieldSchema& Internal(std::string name, V C::*member) {
    return Describe<C>(std::move(name), member);
  }
  // A setting a file gives that no single member holds (so neither copied nor dumped by the schema).
  template <class C>
    requires std::derived_from<C, Owner>
  FieldSchema& Setting(LayoutProperty<C> property) {
    AddProperty<C>(std::move(property));
    return *this;
  }

  const std::vector<LayoutProperty<Owner>>& Properties() const { return _properties; }
  const std::vector<Entry>& Entries() const { return _entries; }
  bool HasReferences() const {
    for (const auto& entry : _entries)
      if (entry.remap) return true;
    return false;
  }
  void Remap(Owner& owner, const CloneMap& map) const {
    for (const auto& entry : _entries)
      if (entry.remap) entry.remap(owner, map);
  }
  void Write(const Owner& owner, FieldWriter& out) const {
    out.BeginObject();
    for (const auto& entry : _entries) {
      if (!entry.write) continue;
      out.Key(entry.name);
      entry.write(owner, out);
    }
    out.EndObject();
  }

 private:
  template <class C, class V>
  FieldSchema& Describe(std::string name, V C::*member) {
    Entry entry{std::move(name), {}, {}};
    if constexpr (schema_detail::HoldsReferences<V>())
      entry.remap = [member](Owner& owner, const CloneMap& map) {
        schema_detail::Remap(static_cast<C&>(owner).*member, map);
      };
    if constexpr (schema_detail::Writable<V>())
      entry.write = [member](const Owner& owner, FieldWriter& out) {
        schema_detail::Write(static_cast<const C&>(owner).*member, out);
      };
    _entries.push_back(std::move(entry));
    return *this;
  }
  template <class C>
  void AddProperty(LayoutProperty<C> property) {
    _properties.push_back(schema_detail::Lift<Owner, C>(std::move(property)));
  }

  std::vector<LayoutProperty<Owner>> _properties;
  std::vector<Entry> _entries;
};

// A record nested in a component (colours of a button, padding of a group).
template <class S>
using RecordSchema = FieldSchema<S>;

class ComponentSchema : public FieldSchema<Component> {
 public:
  explicit ComponentSchema(std::string typeName) : _typeName(std::move(typeName)) {}
  const std::string& TypeName() const { return _typeName; }
  // The part the scene keeps: remaps for copies and writers for the dump.
  std::shared_ptr<const ComponentDescription> Description() const;

 private:
  std::string _typeName;
};

template <class T>
concept DescribedComponent = requires(ComponentSchema& schema) { T::Describe(schema); };

// The schema of T (its own Describe, or the nearest base's); empty when it has none.
template <std::derived_from<Component> T>
ComponentSchema SchemaOf(std::string typeName) {
  ComponentSchema schema(std::move(typeName));
  if constexpr (DescribedComponent<T>) T::Describe(schema);
  return schema;
}

}  // namespace engine
