/*
 * Turns the text of a layout file into a Layout tree, or into one error message. Layout::Parse
 * bounds the text's size and nesting, parses the JSON and hands the document to a LayoutReader,
 * which walks the objects depth first and fills the Layout in place. Component values go through
 * the readers registered for their type, which get the LayoutReader as context and can note
 * references and sprite keys on it. References are checked after the walk, once the whole tree
 * exists. A malformed value ends the read with a ReadFailure that Parse catches, while an unknown
 * member is skipped with a warning.
 */
#include "engine/ui/layout/Layout.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/storage/Json.h"

namespace engine {

namespace {

// A failure while reading; the text already names the place.
struct ReadFailure {
  // The struct does not derive from std::exception, so the catch in LayoutReader::Value lets it
  // through unchanged and Parse needs a separate handler for it.
  std::string message;
};

// Two JSON levels per object level (the object and its "children" array), plus room for
// the wrapper and for values nested inside properties.
constexpr int kMaxJsonNesting = 2 * Layout::kMaxDepth + 24;

// Must agree with the key chain in ReadNode: a key handled there but absent here is skipped with a
// warning. "name", "components" and "children" have no branch in that chain because ReadNode looks
// them up separately, in a fixed order.
const std::set<std::string, std::less<>> kObjectMembers = {
    "name", "active", "template", "anchorMin", "anchorMax", "pivot", "sizeDelta", "anchoredPosition",
    "scale", "rotation", "components", "children"};

}  // namespace

// State for reading one document into one Layout. The references, seen sprites and object count
// build up over the walk, so each document needs a new reader and a new Layout.
class LayoutReader : public LayoutParseContext {
 public:
  explicit LayoutReader(Layout& layout) : _layout(layout) {}

  void Read(const Json& document) {
    if (!document.is_object()) Fail("", std::string("expected a JSON object at the top, got ") + document.type_name());
    auto version = document.find("version");
    // The integer test comes before get, so a string or a fraction is refused here with the
    // message below instead of reaching the conversion.
    if (version == document.end() || !version->is_number_integer() || version->get<long long>() != Layout::kFormatVersion)
      Fail("", "expected \"version\": " + std::to_string(Layout::kFormatVersion));
    for (auto it = document.begin(); it != document.end(); ++it)
      if (it.key() != "version" && it.key() != "root") Warn("", "unknown member '" + Clip(it.key()) + "' skipped");
    auto root = document.find("root");
    if (root == document.end()) Fail("", "no \"root\" object");
    ReadNode(*root, _layout._root, "", 0);
    if (_layout._root.isTemplate) Fail(_layout._root.name, "the root cannot be a template");
    // Has to follow ReadNode: a reference may name an object that appears later in the file than
    // the component using it.
    CheckReferences();
  }

  // Copies _where, which ReadComponent sets just before it runs a property's reader, so a dangling
  // path can later be reported with the object and property that named it.
  void NoteReference(std::string path) override { _references.push_back({std::move(path), _where}); }
  void NoteSprite(const std::string& key) override {
    // The set only filters repeats; the vector keeps each key once, in the order first met.
    if (_spritesSeen.insert(key).second) _layout._spriteKeys.push_back(key);
  }

 private:
  struct NotedReference {
    std::string path;
    std::string where;
  };

  [[noreturn]] void Fail(const std::string& objectPath, const std::string& reason) const {
    std::string message = "layout '" + _layout._source + "'";
    if (!objectPath.empty()) message += ": object '" + objectPath + "'";
    throw ReadFailure{message + ": " + reason};
  }

  // A hostile file could hold many thousands of unknown members: the first few are enough to act on.
  void Warn(const std::string& objectPath, const std::string& reason) {
    constexpr std::size_t kMaxWarnings = 50;
    if (_layout._warnings.size() > kMaxWarnings) return;
    std::string message = "layout '" + _layout._source + "'";
    // The list ends at 51 entries: 50 real warnings, then this closing line, after which the size
    // test above returns early.
    if (_layout._warnings.size() == kMaxWarnings) {
      message += ": more members skipped; only the first " + std::to_string(kMaxWarnings) + " are reported";
    } else {
      if (!objectPath.empty()) message += ": object '" + objectPath + "'";
      message += ": " + reason;
    }
    Log::Warning(message);
    _layout._warnings.push_back(std::move(message));
  }

  static std::string Clip(const std::string& key) { return key.size() <= 64 ? key : key.substr(0, 64) + "..."; }

  // Runs one value's reader and turns whatever standard exception it throws into a ReadFailure
  // naming the object and member.
  template <class F>
  auto Value(const std::string& objectPath, const std::string& member, const Json& json, F read) {
    try {
      return read(LayoutValue::FromParsed(&json));
    } catch (const std::exception& e) {
      Fail(objectPath, member + ": " + e.what());
    }
  }

  // Fills `node` in place and recurses into its children. The root comes in with an empty
  // parentPath and depth 0, so an object at depth kMaxDepth is still accepted.
  void ReadNode(const Json& json, LayoutNode& node, const std::string& parentPath, int depth, std::size_t index = 0) {
    // Names the object by position until its own name has been checked, for example
    // "Root/Panel/children[2]".
    const std::string here = parentPath.empty() ? "(root)" : parentPath + "/children[" + std::to_string(index) + "]";
    if (depth > Layout::kMaxDepth)
      Fail(parentPath, "objects nest deeper than " + std::to_string(Layout::kMaxDepth) + " levels");
    if (++_layout._objectCount > Layout::kMaxObjects)
      Fail(parentPath, "more than " + std::to_string(Layout::kMaxObjects) + " objects");
    if (!json.is_object()) Fail(here, std::string("expected an object, got ") + json.type_name());

    auto name = json.find("name");
    if (name == json.end() || !name->is_string()) Fail(here, "expected a \"name\" string");
    node.name = name->get<std::string>();
    // Paths are joined with '/' and split on it again in CheckReferences, so a slash in a name
    // would make them ambiguous. An empty name could not be told from the empty path that stands
    // for the root.
    if (node.name.empty() || node.name.size() > Layout::kMaxNameBytes || node.name.find('/') != std::string::npos)
      Fail(here, "the name must be 1 to " + std::to_string(Layout::kMaxNameBytes) + " bytes without '/'");
    const std::string path = parentPath.empty() ? node.name : parentPath + "/" + node.name;

    for (auto it = json.begin(); it != json.end(); ++it) {
      const std::string& key = it.key();
      const Json& value = it.value();
      if (!kObjectMembers.contains(key)) {
        Warn(path, "unknown member '" + Clip(key) + "' skipped");
        continue;
      }
      LayoutRectFields& rect = node.rect;
      if (key == "active") {
        node.active = Value(path, key, value, [](const LayoutValue& v) { return v.AsBool(); });
      } else if (key == "template") {
        node.isTemplate = Value(path, key, value, [](const LayoutValue& v) { return v.AsBool(); });
      } else if (key == "anchorMin") {
        rect.anchorMin = Value(path, key, value, [](const LayoutValue& v) { return v.AsVector2(); });
      } else if (key == "anchorMax") {
        rect.anchorMax = Value(path, key, value, [](const LayoutValue& v) { return v.AsVector2(); });
      } else if (key == "pivot") {
        rect.pivot = Value(path, key, value, [](const LayoutValue& v) { return v.AsVector2(); });
      } else if (key == "sizeDelta") {
        rect.sizeDelta = Value(path, key, value, [](const LayoutValue& v) { return v.AsVector2(); });
      } else if (key == "anchoredPosition") {
        rect.anchoredPosition = Value(path, key, value, [](const LayoutValue& v) { return v.AsVector2(); });
      } else if (key == "rotation") {
        rect.rotation = Value(path, key, value, [](const LayoutValue& v) { return v.AsFloat(); });
      } else if (key == "scale") {
        // A number scales all three axes, so 2 gives (2, 2, 2). Two numbers leave depth alone, so
        // [2, 3] gives (2, 3, 1). Anything else must read as a Vector3.
        rect.scale = Value(path, key, value, [](const LayoutValue& v) {
          if (v.GetKind() == LayoutValue::Kind::Number) {
            float s = v.AsFloat();
            return Vector3(s, s, s);
          }
          if (v.GetKind() == LayoutValue::Kind::Array && v.Size() == 2) return Vector3(v.At(0).AsFloat(), v.At(1).AsFloat(), 1);
          return v.AsVector3();
        });
      }
    }

    if (auto components = json.find("components"); components != json.end()) {
      if (!components->is_array()) Fail(path, std::string("components: expected an array, got ") + components->type_name());
      if (components->size() > Layout::kMaxComponentsPerObject)
        Fail(path, "more than " + std::to_string(Layout::kMaxComponentsPerObject) + " components");
      node.components.reserve(components->size());
      for (std::size_t i = 0; i < components->size(); ++i) node.components.push_back(ReadComponent((*components)[i], path, i));
    }
    if (node.isTemplate) {
      // Template names are unique across the whole layout, not just among siblings.
      for (const auto& [other, otherPath] : _layout._templates)
        if (other == node.name) Fail(path, "a second template named '" + node.name + "' (the first is at '" + otherPath + "')");
      _layout._templates.emplace_back(node.name, RelativePath(path));
    }
    if (auto children = json.find("children"); children != json.end()) {
      if (!children->is_array()) Fail(path, std::string("children: expected an array, got ") + children->type_name());
      // Sized once before the loop, so the child references handed to the recursion stay valid;
      // each call grows only its own node's vectors.
      node.children.resize(children->size());
      for (std::size_t i = 0; i < children->size(); ++i) ReadNode((*children)[i], node.children[i], path, depth + 1, i);
    }
  }

  // Readers run here in file order, but what they prepare is only stored, sorted into the type's
  // declaration order, for later use on a component.
  LayoutComponentEntry ReadComponent(const Json& json, const std::string& path, std::size_t index) {
    const std::string which = "components[" + std::to_string(index) + "]";
    if (!json.is_object()) Fail(path, which + ": expected an object, got " + json.type_name());
    auto type = json.find("type");
    if (type == json.end() || !type->is_string()) Fail(path, which + ": expected a \"type\" string");
    const std::string typeName = type->get<std::string>();
    LayoutComponentEntry entry;
    struct Ordered {
      std::size_t index;
      std::string name;
      LayoutPrepared<Component> prepared;
    };
    std::vector<Ordered> ordered;
    entry.type = LayoutRegistry::Find(typeName);
    if (!entry.type) Fail(path, which + ": unknown component type '" + typeName.substr(0, Layout::kMaxNameBytes) + "'");
    for (auto it = json.begin(); it != json.end(); ++it) {
      const std::string& key = it.key();
      if (key == "type") continue;
      const std::string member = typeName + "." + key;
      // Taken before the property lookup, so "enabled" never reaches the type's own properties.
      if (key == "enabled") {
        entry.enabled = Value(path, member, it.value(), [](const LayoutValue& v) { return v.AsBool(); });
        continue;
      }
      const LayoutProperty<Component>* property = entry.type->FindProperty(key);
      if (!property) {
        Warn(path, "component " + typeName + " has no property '" + Clip(key) + "'; skipped");
        continue;
      }
      // Must be set before the read below, since NoteReference copies it while the reader runs.
      _where = "object '" + path + "', property " + member;
      LayoutPrepared<Component> prepared =
          Value(path, member, it.value(), [&](const LayoutValue& v) { return property->read(v, *this); });
      // The index is the property's offset in the type's list, which requires FindProperty to
      // return a pointer into that same vector. If a type declares "max" (0) before "value" (1), a
      // file giving "value" first still ends up with "max" first.
      ordered.push_back({static_cast<std::size_t>(property - entry.type->properties.data()), key, std::move(prepared)});
    }
    // Declaration order, so a type can have its range set before its value, whatever the file's order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
    for (auto& item : ordered) entry.properties.emplace_back(std::move(item.name), std::move(item.prepared));
    return entry;
  }

  // Paths in files and on instances start below the root.
  std::string RelativePath(const std::string& path) const {
    // The root's name is stored before any path is built, so every path starts with it. With a
    // root named "Root", "Root/Panel/Icon" loses 5 characters and becomes "Panel/Icon", and "Root"
    // itself becomes empty.
    const std::string& rootName = _layout._root.name;
    if (path == rootName) return {};
    return path.substr(rootName.size() + 1);
  }

  void CheckReferences() const {
    for (const auto& reference : _references) {
      const LayoutNode* node = &_layout._root;
      std::string_view rest = reference.path;
      // Takes one name per turn: "Panel/Icon" looks for "Panel" under the root, then "Icon" under
      // that. An empty path skips the loop and means the root. Where siblings share a name, the
      // first one is followed.
      while (node && !rest.empty()) {
        auto slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        const LayoutNode* next = nullptr;
        for (const auto& child : node->children)
          if (child.name == part) {
            next = &child;
            break;
          }
        node = next;
      }
      if (!node) throw ReadFailure{"layout '" + _layout._source + "': " + reference.where + ": no object at '" +
                                   reference.path + "'"};
    }
  }

  Layout& _layout;
  std::string _where;
  std::vector<NotedReference> _references;
  std::set<std::string, std::less<>> _spritesSeen;
};

// Returns null on failure, with the reason in `error` if the caller passed one. A partly filled
// Layout is dropped with its shared_ptr and never returned.
std::shared_ptr<const Layout> Layout::Parse(std::string_view text, std::string source, std::string* error) {
  auto fail = [&](std::string message) -> std::shared_ptr<const Layout> {
    if (error) *error = std::move(message);
    return nullptr;
  };
  // Built before `source` is moved into the layout, because the failure messages below still need
  // it.
  const std::string named = "layout '" + source + "'";
  if (text.size() > kMaxBytes) return fail(named + ": larger than " + std::to_string(kMaxBytes) + " bytes");
  // Checked on the raw text, so overly deep input is turned away before the parser sees it.
  if (JsonNestingExceeds(text, kMaxJsonNesting))
    return fail(named + ": nests deeper than " + std::to_string(kMaxJsonNesting) + " levels");
  std::string why;
  std::optional<Json> document = ParseJson(text, &why);
  if (!document) return fail(named + ": not valid JSON: " + why);

  auto layout = std::make_shared<Layout>();
  layout->_source = std::move(source);
  try {
    LayoutReader reader(*layout);
    reader.Read(*document);
  } catch (const ReadFailure& failure) {
    return fail(failure.message);
  } catch (const std::exception& e) {
    // A property reader of game code that threw something other than a value error.
    return fail(named + ": " + e.what());
  }
  return layout;
}

}  // namespace engine
