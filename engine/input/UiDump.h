#pragma once
// A JSON picture of the live UI for tests, input scripts and developer tools: the root canvases
// in drawing order and their object trees. Output is deterministic (fixed key order, numbers
// rounded to 0.01), so two dumps of the same UI compare equal as text.
//
// {"screen": [w, h], "inputEnabled": bool, "selected": "Canvas/Path" | null,
//  "canvases": [node...]}
// node: {"name", "path", "activeSelf", "active", "rect": [x, y, w, h] (screen pixels, origin bottom
//        left; objects with a RectTransform), "components": ["Image", ...], "canvas": {"sortingOrder",
//        "overrideSorting", "scaleFactor"} (canvas objects), "raycastTarget" (objects with a
//        Graphic), "interactable", "blocksRaycasts", "alpha" (the CanvasGroup alpha), fields the
//        dumpers add, "fields": {"Type": {field: value}} (the fields each described component's
//        schema shows: references as object paths, sprites by name, enumerations by label),
//        "children": [node...]}
//
// Modules describe their own widgets by registering dumpers (a text's string, a toggle's state);
// a dumper's field never replaces one of the keys above.
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class UiDumpFields {
 public:
  // JSON text placed as it is (a widget's own sub-tree).
  struct RawJson {
    std::string text;
  };
  using Value = std::variant<std::string, double, int64_t, bool, RawJson>;
  struct Field {
    std::string key;
    Value value;
  };

  void Set(std::string key, std::string value) { Put(std::move(key), Value(std::move(value))); }
  void Set(std::string key, const char* value) { Put(std::move(key), Value(std::string(value))); }
  void Set(std::string key, double value) { Put(std::move(key), Value(value)); }
  void Set(std::string key, float value) { Put(std::move(key), Value(static_cast<double>(value))); }
  void Set(std::string key, int value) { Put(std::move(key), Value(static_cast<int64_t>(value))); }
  void Set(std::string key, int64_t value) { Put(std::move(key), Value(value)); }
  void Set(std::string key, bool value) { Put(std::move(key), Value(value)); }
  void SetJson(std::string key, std::string json) { Put(std::move(key), Value(RawJson{std::move(json)})); }
  const std::vector<Field>& Fields() const { return _fields; }

 private:
  void Put(std::string key, Value value);
  std::vector<Field> _fields;
};

using UiDumper = std::function<void(const Component&, UiDumpFields&)>;

struct UiDumpOptions {
  bool includeInactive = true;  // objects switched off, and their subtrees
  int indent = 2;               // -1: one line
};

class UiDump {
 public:
  // Called for every component of every dumped object; replaces a dumper of the same name.
  static void RegisterDumper(const std::string& name, UiDumper dumper);
  // Called for components of type T only; named after the type.
  template <class T>
  static void RegisterDumper(std::function<void(const T&, UiDumpFields&)> dumper) {
    RegisterDumper(TypeNameOf<T>(), [dumper = std::move(dumper)](const Component& component, UiDumpFields& fields) {
      if (auto* typed = dynamic_cast<const T*>(&component)) dumper(*typed, fields);
    });
  }
  static void RemoveDumper(const std::string& name);
  template <class T>
  static void RemoveDumper() {
    RemoveDumper(TypeNameOf<T>());
  }

  static std::string Dump(const UiDumpOptions& options = {});
};

inline std::string DumpUi(const UiDumpOptions& options = {}) { return UiDump::Dump(options); }

}  // namespace engine
