#pragma once
// Properties of layout component types: how one member of a component entry in a layout
// file is read (when the layout is parsed, so a bad value fails the load) and applied
// (when the layout is instantiated).
//
// Reading turns the value into a producer; applying runs it against the new component.
// Values that need the instantiated tree (sprites through the resolver, references by
// path) are produced then; references run after the whole tree exists.
//
//   LayoutField("color", &Graphic::color)                       a member, converted by its type
//   LayoutSetter<Image, float>("fillAmount", [](Image& i, float v) { i.SetFillAmount(v); })
//   LayoutEnumField("type", &Image::type, {{"Simple", Image::Type::Simple}, ...})
//   LayoutNested("colors", &Selectable::colors, {LayoutField("normalColor", &ColorBlock::normalColor)})
//
// Field types read out of the box: bool, integers, float, double, std::string, Vector2,
// Vector3, Vector4, Rect, Color, std::shared_ptr<Sprite> / <Texture> (asset key or packaged
// path), std::shared_ptr<Material> (shader name, or {"shader", "floats", "colors",
// "vectors"}), Ref<GameObject> and Ref<C> / C* of components ({"ref": "Panel/Button"},
// relative to the layout's root; "" or "." is the root), and std::vector of any of these.
// A property of a base class converts to one of a derived class.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/media/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/layout/LayoutValue.h"

namespace engine {

class Sprite;
class Texture;

// What an instantiation offers to the values it applies.
class LayoutContext {
 public:
  virtual ~LayoutContext() = default;
  // Through the layout resolver; null (with a logged problem) when nothing resolves.
  virtual std::shared_ptr<Sprite> ResolveSprite(const std::string& key) = 0;
  virtual std::shared_ptr<Texture> ResolveTexture(const std::string& key) = 0;
  // An object of the instantiated tree by path from its root; null when absent.
  virtual GameObject* FindObject(const std::string& path) = 0;
  // Logs an error naming the layout, the object, the component and the property being applied.
  virtual void Problem(std::string_view message) = 0;
};

// What a parse offers to property readers.
class LayoutParseContext {
 public:
  virtual ~LayoutParseContext() = default;
  // Paths given by references are checked against the tree once all of it is read.
  virtual void NoteReference(std::string path) = 0;
  // Sprite keys the file names, so a loader can fetch them ahead of building the objects.
  virtual void NoteSprite(const std::string& key) { (void)key; }
};

// A value ready to be applied: `now` runs as the object is built, `later` once the whole tree exists.
template <class Owner>
struct LayoutPrepared {
  std::function<void(Owner&, LayoutContext&)> now;
  std::function<void(Owner&, LayoutContext&)> later;
};

template <class Owner>
struct LayoutProperty {
  using Reader = std::function<LayoutPrepared<Owner>(const LayoutValue&, LayoutParseContext&)>;

  LayoutProperty(std::string name, Reader read) : name(std::move(name)), read(std::move(read)) {}
  // A property of a base class serves every class derived from it.
  template <class Base>
    requires(std::derived_from<Owner, Base> && !std::same_as<Owner, Base>)
  LayoutProperty(LayoutProperty<Base> base) : name(std::move(base.name)) {
    read = [baseRead = std::move(base.read)](const LayoutValue& value, LayoutParseContext& parse) {
      LayoutPrepared<Base> prepared = baseRead(value, parse);
      LayoutPrepared<Owner> result;
      if (prepared.now) result.now = [f = std::move(prepared.now)](Owner& o, LayoutContext& c) { f(o, c); };
      if (prepared.later) result.later = [f = std::move(prepared.later)](Owner& o, LayoutContext& c) { f(o, c); };
      return result;
    };
  }

  std::string name;
  Reader read;
};

template <class V>
using LayoutProducer = std::function<V(LayoutContext&)>;

// How a field type is read. A specialisation gives
//   static constexpr bool kDeferred;  // true: needs the finished tree (references)
//   static LayoutProducer<V> Read(const LayoutValue&, LayoutParseContext&);
template <class V, class = void>
struct LayoutConvert;

namespace layout_detail {

template <class V>
LayoutProducer<V> Constant(V value) {
  return [value = std::move(value)](LayoutContext&) { return value; };
}

template <class V, V (LayoutValue::*Getter)() const>
struct Plain {
  static constexpr bool kDeferred = false;
  static LayoutProducer<V> Read(const LayoutValue& value, LayoutParseContext&) { return Constant((value.*Getter)()); }
};

// The path of {"ref": "..."}; empty optional for null.
std::optional<std::string> ReadReferencePath(const LayoutValue& value, LayoutParseContext& parse);
std::shared_ptr<Material> ReadMaterial(const LayoutValue& value);
// The error text for a referenced object that lacks the component.
std::string MissingComponent(const std::string& path, const std::string& typeName);

template <class T>
T* ResolveReference(const std::optional<std::string>& path, LayoutContext& context) {
  if (!path) return nullptr;
  GameObject* object = context.FindObject(*path);
  if (!object) {
    context.Problem("no object at '" + *path + "'");
    return nullptr;
  }
  if constexpr (std::is_same_v<T, GameObject>) {
    return object;
  } else {
    T* component = object->GetComponent<T>();
    if (!component) context.Problem(MissingComponent(*path, TypeNameOf<T>()));
    return component;
  }
}

template <class T>
concept Referable = std::is_same_v<T, GameObject> || std::derived_from<T, Component>;

}  // namespace layout_detail

template <>
struct LayoutConvert<bool> : layout_detail::Plain<bool, &LayoutValue::AsBool> {};
template <>
struct LayoutConvert<float> : layout_detail::Plain<float, &LayoutValue::AsFloat> {};
template <>
struct LayoutConvert<double> : layout_detail::Plain<double, &LayoutValue::AsNumber> {};
template <>
struct LayoutConvert<std::string> : layout_detail::Plain<std::string, &LayoutValue::AsString> {};
template <>
struct LayoutConvert<Vector2> : layout_detail::Plain<Vector2, &LayoutValue::AsVector2> {};
template <>
struct LayoutConvert<Vector3> : layout_detail::Plain<Vector3, &LayoutValue::AsVector3> {};
template <>
struct LayoutConvert<Vector4> : layout_detail::Plain<Vector4, &LayoutValue::AsVector4> {};
template <>
struct LayoutConvert<Rect> : layout_detail::Plain<Rect, &LayoutValue::AsRect> {};
template <>
struct LayoutConvert<Color> : layout_detail::Plain<Color, &LayoutValue::AsColor> {};

template <class V>
struct LayoutConvert<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
  static constexpr bool kDeferred = false;
  static LayoutProducer<V> Read(const LayoutValue& value, LayoutParseContext&) {
    double number = value.AsNumber();
    if (number != std::trunc(number) || number < static_cast<double>(std::numeric_limits<V>::min()) ||
        number >= static_cast<double>(std::numeric_limits<V>::max()) + 1.0)
      throw LayoutValueError("expected a whole number in range, got " + value.Excerpt());
    return layout_detail::Constant(static_cast<V>(number));
  }
};

template <>
struct LayoutConvert<std::shared_ptr<Sprite>> {
  static constexpr bool kDeferred = false;
  static LayoutProducer<std::shared_ptr<Sprite>> Read(const LayoutValue& value, LayoutParseContext& parse) {
    if (value.IsNull()) return layout_detail::Constant(std::shared_ptr<Sprite>());
    std::string key = value.AsString();
    parse.NoteSprite(key);
    return [key = std::move(key)](LayoutContext& context) { return context.ResolveSprite(key); };
  }
};

template <>
struct LayoutConvert<std::shared_ptr<Texture>> {
  static constexpr bool kDeferred = false;
  static LayoutProducer<std::shared_ptr<Texture>> Read(const LayoutValue& value, LayoutParseContext&) {
    if (value.IsNull()) return layout_detail::Constant(std::shared_ptr<Texture>());
    return [key = value.AsString()](LayoutContext& context) { return context.ResolveTexture(key); };
  }
};

// Each application gets its own material, as each widget owns its copy.
template <>
struct LayoutConvert<std::shared_ptr<Material>> {
  static constexpr bool kDeferred = false;
  static LayoutProducer<std::shared_ptr<Material>> Read(const LayoutValue& value, LayoutParseContext&) {
    std::shared_ptr<Material> material = layout_detail::ReadMaterial(value);
    return [material](LayoutContext&) { return material ? material->Clone() : nullptr; };
  }
};

template <layout_detail::Referable T>
struct LayoutConvert<Ref<T>> {
  static constexpr bool kDeferred = true;
  static LayoutProducer<Ref<T>> Read(const LayoutValue& value, LayoutParseContext& parse) {
    return [path = layout_detail::ReadReferencePath(value, parse)](LayoutContext& context) {
      return Ref<T>(layout_detail::ResolveReference<T>(path, context));
    };
  }
};

template <layout_detail::Referable T>
struct LayoutConvert<T*> {
  static constexpr bool kDeferred = true;
  static LayoutProducer<T*> Read(const LayoutValue& value, LayoutParseContext& parse) {
    return [path = layout_detail::ReadReferencePath(value, parse)](LayoutContext& context) {
      return layout_detail::ResolveReference<T>(path, context);
    };
  }
};

// Arrays of up to kMaxElements values.
template <class V>
struct LayoutConvert<std::vector<V>> {
  static constexpr std::size_t kMaxElements = 4096;
  static constexpr bool kDeferred = LayoutConvert<V>::kDeferred;
  static LayoutProducer<std::vector<V>> Read(const LayoutValue& value, LayoutParseContext& parse) {
    value.ExpectArray();
    if (value.Size() > kMaxElements)
      throw LayoutValueError("the array has more than " + std::to_string(kMaxElements) + " elements");
    std::vector<LayoutProducer<V>> elements;
    elements.reserve(value.Size());
    for (std::size_t i = 0; i < value.Size(); ++i) {
      try {
        elements.push_back(LayoutConvert<V>::Read(value.At(i), parse));
      } catch (const LayoutValueError& e) {
        throw LayoutValueError("element " + std::to_string(i) + ": " + e.what());
      }
    }
    return [elements = std::move(elements)](LayoutContext& context) {
      std::vector<V> result;
      result.reserve(elements.size());
      for (const auto& element : elements) result.push_back(element(context));
      return result;
    };
  }
};

// A property that passes the converted value to `set`.
template <class Owner, class V, class F>
  requires std::invocable<F&, Owner&, V>
LayoutProperty<Owner> LayoutSetter(std::string name, F set) {
  return LayoutProperty<Owner>(std::move(name), [set = std::move(set)](const LayoutValue& value,
                                                                       LayoutParseContext& parse) {
    LayoutProducer<V> produce = LayoutConvert<V>::Read(value, parse);
    auto apply = [set, produce = std::move(produce)](Owner& owner, LayoutContext& context) {
      set(owner, produce(context));
    };
    LayoutPrepared<Owner> prepared;
    (LayoutConvert<V>::kDeferred ? prepared.later : prepared.now) = std::move(apply);
    return prepared;
  });
}

// A property that writes a data member.
template <class Class, class V>
LayoutProperty<Class> LayoutField(std::string name, V Class::*member) {
  return LayoutSetter<Class, V>(std::move(name), [member](Class& owner, V value) { owner.*member = std::move(value); });
}

// An enumeration member written by name.
template <class Class, class E>
  requires std::is_enum_v<E>
LayoutProperty<Class> LayoutEnumField(std::string name, E Class::*member,
                                      std::vector<std::pair<std::string, E>> names) {
  return LayoutProperty<Class>(std::move(name), [member, names = std::move(names)](const LayoutValue& value,
                                                                                     LayoutParseContext&) {
    std::string given = value.GetKind() == LayoutValue::Kind::String ? value.AsString() : std::string();
    for (const auto& [label, item] : names) {
      if (label != given) continue;
      LayoutPrepared<Class> prepared;
      prepared.now = [member, item = item](Class& owner, LayoutContext&) { owner.*member = item; };
      return prepared;
    }
    std::string allowed;
    for (const auto& entry : names) allowed += (allowed.empty() ? "" : ", ") + entry.first;
    throw LayoutValueError("expected one of " + allowed + ", got " + value.Excerpt());
  });
}

// A member that is itself a record, written as an object of its own fields (all optional).
// Unknown members of the record fail the read: they sit inside a value, not beside it.
template <class Class, class S>
LayoutProperty<Class> LayoutNested(std::string name, S Class::*member, std::vector<LayoutProperty<S>> fields) {
  return LayoutProperty<Class>(std::move(name), [member, fields = std::move(fields)](const LayoutValue& value,
                                                                                       LayoutParseContext& parse) {
    value.ExpectObject();
    std::vector<LayoutPrepared<S>> parts;
    for (const auto& [key, inner] : value.Members()) {
      const LayoutProperty<S>* field = nullptr;
      for (const auto& candidate : fields)
        if (candidate.name == key) field = &candidate;
      if (!field) throw LayoutValueError("no member '" + key + "' here");
      try {
        parts.push_back(field->read(inner, parse));
      } catch (const LayoutValueError& e) {
        throw LayoutValueError(key + ": " + e.what());
      }
    }
    auto run = [member](std::vector<std::function<void(S&, LayoutContext&)>> steps) {
      return [member, steps = std::move(steps)](Class& owner, LayoutContext& context) {
        for (const auto& step : steps) step(owner.*member, context);
      };
    };
    std::vector<std::function<void(S&, LayoutContext&)>> now, later;
    for (auto& part : parts) {
      if (part.now) now.push_back(std::move(part.now));
      if (part.later) later.push_back(std::move(part.later));
    }
    LayoutPrepared<Class> prepared;
    if (!now.empty()) prepared.now = run(std::move(now));
    if (!later.empty()) prepared.later = run(std::move(later));
    return prepared;
  });
}

}  // namespace engine
