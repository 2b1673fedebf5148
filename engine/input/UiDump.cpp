/*
 * Turns the live canvas trees into JSON text. Dump copies the registered dumpers under a lock,
 * writes the screen and event system state, then has a Dumper recurse from each root canvas. Every
 * node gets its fixed keys first, then the fields collected from dumpers, then those of described
 * components, which pass through a JsonFieldWriter, and last its children. Keys keep insertion
 * order, so the order of assignments here is the order in the output.
 */
#include "engine/input/UiDump.h"

#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

#include <cmath>
#include <exception>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/EventSystem.h"
#include "engine/scene/ComponentDescription.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Guards the map returned by Dumpers(); hold it for every access.
std::mutex g_mutex;
// The widgets whose state a person reads off the screen, dumped from the start.
template <class T, class F>
UiDumper For(F fields) {
  // The callable is captured by value because the dumper outlives this call. Components of other
  // types fail the cast and add nothing.
  return [fields](const Component& component, UiDumpFields& out) {
    if (auto* typed = dynamic_cast<const T*>(&component)) fields(*typed, out);
  };
}

// Keyed by type name like the typed RegisterDumper, so registering a dumper for Text replaces the
// built-in one.
std::map<std::string, UiDumper> BuiltinDumpers() {
  std::map<std::string, UiDumper> dumpers;
  dumpers[TypeNameOf<Text>()] = For<Text>([](const Text& t, UiDumpFields& f) { f.Set("text", t.text); });
  dumpers[TypeNameOf<Toggle>()] = For<Toggle>([](const Toggle& t, UiDumpFields& f) { f.Set("isOn", t.IsOn()); });
  dumpers[TypeNameOf<Slider>()] = For<Slider>([](const Slider& s, UiDumpFields& f) { f.Set("value", s.Value()); });
  dumpers[TypeNameOf<InputField>()] =
      For<InputField>([](const InputField& i, UiDumpFields& f) { f.Set("inputText", i.GetText()); });
  return dumpers;
}

// Filled once, on first use; a built-in dumper that is removed stays gone until registered again.
std::map<std::string, UiDumper>& Dumpers() {
  static std::map<std::string, UiDumper> dumpers = BuiltinDumpers();
  return dumpers;
}

double Round(double value) {
  double rounded = std::round(value * 100.0) / 100.0;
  return rounded == 0 ? 0.0 : rounded;  // no "-0.0"
}

Json ToJson(const UiDumpFields::Value& value) {
  return std::visit(
      [](const auto& v) -> Json {
        using V = std::decay_t<decltype(v)>;
        // JSON has no NaN or infinity, so those become null.
        if constexpr (std::is_same_v<V, double>) return std::isfinite(v) ? Json(Round(v)) : Json(nullptr);
        else if constexpr (std::is_same_v<V, UiDumpFields::RawJson>) return Json::parse(v.text, nullptr, false);
        else return Json(v);
      },
      value);
}

// Builds JSON from a described component's fields.
class JsonFieldWriter : public FieldWriter {
 public:
  void Null() override { Put(Json(nullptr)); }
  void Bool(bool value) override { Put(Json(value)); }
  void Integer(long long value) override { Put(Json(value)); }
  void Number(double value) override { Put(std::isfinite(value) ? Json(Round(value)) : Json(nullptr)); }
  void String(std::string_view value) override { Put(Json(std::string(value))); }
  void BeginArray() override { Open(Json::array()); }
  void EndArray() override { Close(); }
  void BeginObject() override { Open(Json::object()); }
  void Key(std::string_view key) override { _key = std::string(key); }
  void EndObject() override { Close(); }

  // Moves the result out, so call it once, after the outermost container is closed.
  Json Take() { return std::move(_result); }

 private:
  // One container still being filled. Containers are kept by value on the stack and join their
  // parent only when closed.
  struct Level {
    Json value;
    std::string key;  // where it goes in its parent object
  };
  // Stores a finished value where the writer stands: as the whole result when nothing is open,
  // appended to an open array, or under the last key in an open object.
  void Put(Json value) {
    if (_open.empty()) {
      _result = std::move(value);
    } else if (_open.back().value.is_array()) {
      _open.back().value.push_back(std::move(value));
    } else {
      _open.back().value[_key] = std::move(value);
    }
  }
  // Remembers the current key, since keys written inside the container overwrite _key. After
  // Key("size") and BeginArray, the array waits with "size" and Close files it under that name.
  void Open(Json container) { _open.push_back({std::move(container), _key}); }
  void Close() {
    if (_open.empty()) return;
    Level level = std::move(_open.back());
    _open.pop_back();
    // Must come before Put, which reads _key to place the container in its parent.
    _key = level.key;
    Put(std::move(level.value));
  }

  std::vector<Level> _open;
  std::string _key;
  Json _result;
};

class Dumper {
 public:
  Dumper(const UiDumpOptions& options, std::map<std::string, UiDumper> dumpers)
      : _options(options), _dumpers(std::move(dumpers)) {}

  Json Node(const GameObject* object) {
    Json node;
    node["name"] = object->Name();
    node["path"] = object->Path();
    node["activeSelf"] = object->ActiveSelf();
    node["active"] = object->ActiveInHierarchy();
    if (auto* rect = object->GetComponent<RectTransform>()) {
      Rect world = rect->WorldRect();
      node["rect"] = Json::array({Round(world.x), Round(world.y), Round(world.width), Round(world.height)});
    }
    Json components = Json::array();
    for (const auto& component : object->AllComponents())
      if (!component->IsDestroyed()) components.push_back(component->TypeName());
    node["components"] = std::move(components);
    if (auto* canvas = object->GetComponent<Canvas>()) {
      node["canvas"] = Json{{"sortingOrder", canvas->sortingOrder},
                            {"overrideSorting", canvas->overrideSorting},
                            {"scaleFactor", Round(canvas->ScaleFactor())}};
    }
    if (auto* graphic = object->GetComponent<Graphic>()) node["raycastTarget"] = graphic->raycastTarget;
    node["interactable"] = EventSystem::IsInteractable(object);
    node["blocksRaycasts"] = CanvasGroup::BlocksRaycasts(object);
    node["alpha"] = Round(CanvasGroup::EffectiveAlpha(object));
    AddDumperFields(object, node);
    AddDescribedFields(object, node);

    Json children = Json::array();
    // Skipping an inactive child drops its whole subtree. The root passed in by Dump isn't tested
    // here.
    for (GameObject* child : object->Children())
      if (_options.includeInactive || child->ActiveInHierarchy()) children.push_back(Node(child));
    node["children"] = std::move(children);
    return node;
  }

 private:
  // "fields": {"Text": {"text": ..., "fontSize": ...}, ...}: what each described component's schema shows.
  void AddDescribedFields(const GameObject* object, Json& node) {
    Json fields = Json::object();
    for (const auto& component : object->AllComponents()) {
      if (component->IsDestroyed()) continue;
      auto description = ComponentDescriptions::Of(*component);
      if (!description) continue;
      JsonFieldWriter writer;
      writer.BeginObject();
      for (const auto& field : description->fields) {
        if (!field.write) continue;
        writer.Key(field.name);
        try {
          field.write(*component, writer);
        } catch (const std::exception& e) {
          Log::Error("UI dump: field " + description->typeName + "." + field.name + " failed on " + object->Path() +
                     ": " + e.what());
          writer.Null();
        }
      }
      writer.EndObject();
      Json written = writer.Take();
      // When an object has two components of one described type, the first that wrote anything is
      // kept.
      if (!written.empty() && !fields.contains(description->typeName)) fields[description->typeName] = std::move(written);
    }
    if (!fields.empty()) node["fields"] = std::move(fields);
  }

  void AddDumperFields(const GameObject* object, Json& node) {
    if (_dumpers.empty()) return;
    // Shared by all components of the object, so a later Set of the same key replaces the earlier
    // value.
    UiDumpFields fields;
    for (const auto& component : object->AllComponents()) {
      if (component->IsDestroyed()) continue;
      for (const auto& [name, dumper] : _dumpers) {
        // A dumper that throws is logged and the others still run; fields it set before throwing
        // remain.
        try {
          dumper(*component, fields);
        } catch (const std::exception& e) {
          Log::Error("UI dump: dumper " + name + " failed on " + object->Path() + ": " + e.what());
        }
      }
    }
    // Keys already in the node win over dumper fields. Node assigns "children" after this step, so
    // that key can't be taken over either.
    for (const auto& field : fields.Fields())
      if (!node.contains(field.key)) node[field.key] = ToJson(field.value);
  }

  // A reference: the options must outlive the Dumper, which Dump creates and drops within one
  // call.
  const UiDumpOptions& _options;
  std::map<std::string, UiDumper> _dumpers;
};

}  // namespace

// Replacing a value keeps the key's first position: setting text, isOn, then text again leaves
// text first, with its new value.
void UiDumpFields::Put(std::string key, Value value) {
  for (auto& field : _fields) {
    if (field.key == key) {
      field.value = std::move(value);
      return;
    }
  }
  _fields.push_back({std::move(key), std::move(value)});
}

void UiDump::RegisterDumper(const std::string& name, UiDumper dumper) {
  std::lock_guard lock(g_mutex);
  // An empty function unregisters the name.
  if (dumper) Dumpers()[name] = std::move(dumper);
  else Dumpers().erase(name);
}

void UiDump::RemoveDumper(const std::string& name) {
  std::lock_guard lock(g_mutex);
  Dumpers().erase(name);
}

std::string UiDump::Dump(const UiDumpOptions& options) {
  std::map<std::string, UiDumper> dumpers;
  {
    std::lock_guard lock(g_mutex);
    // Copied so the dumpers run without the lock; one that registers or removes a dumper would
    // otherwise deadlock on g_mutex. Such a change shows from the next dump on.
    dumpers = Dumpers();
  }
  Json root;
  Vector2 screen = Canvas::ScreenSize();
  root["screen"] = Json::array({Round(screen.x), Round(screen.y)});
  EventSystem* events = EventSystem::Current();
  root["inputEnabled"] = events != nullptr && events->IsActiveAndEnabled();
  GameObject* selected = events ? events->CurrentSelectedGameObject() : nullptr;
  root["selected"] = selected ? Json(selected->Path()) : Json(nullptr);
  Json canvases = Json::array();
  // Without an engine the result still has every top-level key, with an empty canvases list.
  if (Engine::TryCurrent()) {
    Dumper dumper(options, std::move(dumpers));
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) canvases.push_back(dumper.Node(canvas->GetGameObject()));
  }
  root["canvases"] = std::move(canvases);
  // The replace handler swaps invalid UTF-8 for the replacement character; the default would throw
  // and lose the whole dump over one bad string.
  return root.dump(options.indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace engine
