/*
 * Resolves object paths for the Bind templates and records what could not be found. A failed
 * binding is logged and added to _errors without stopping later ones, so one pass reports all the
 * broken fields and Ok() is checked at the end.
 */
#include "engine/ui/layout/LayoutBinder.h"

#include "engine/core/Log.h"
#include "engine/ui/layout/LayoutInstance.h"

namespace engine {

LayoutBinder::LayoutBinder(GameObject* root, std::string owner) : _root(root), _owner(std::move(owner)) {
  if (root && !root->IsDestroyed()) {
    LayoutInstance* instance = root->GetComponent<LayoutInstance>();
    _layoutName = instance ? instance->LayoutName() : root->Name();
  }
}

GameObject* LayoutBinder::FindObject(std::string_view path, std::string_view fieldName, bool optional) {
  // Tested on each lookup, since the root is not owned and may be destroyed between bindings. This
  // error is reported for optional fields too.
  if (!_root || _root->IsDestroyed()) {
    Fail(fieldName, path, "there is no root object to bind from");
    return nullptr;
  }
  if (path.empty() || path == ".") return _root;
  GameObject* object = _root->Find(path);
  if (object || optional) return object;
  // Name the first part of the path that is missing.
  GameObject* deepest = _root;
  // Repeats the search part by part. For "Top/Title" with only Top present, `reached` ends as
  // "Top" and `rest` as "Title", giving "no object 'Title' under 'MainView/Top'" for a root named
  // MainView.
  std::string_view rest = path;
  std::string reached;
  while (!rest.empty()) {
    auto slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    GameObject* next = deepest->Find(part);
    if (!next) break;
    deepest = next;
    reached += (reached.empty() ? "" : "/") + std::string(part);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
  }
  std::string missing(rest.substr(0, rest.find('/')));
  Fail(fieldName, path,
       "no object '" + missing + "' under '" + (reached.empty() ? _root->Name() : _root->Name() + "/" + reached) + "'");
  return nullptr;
}

void LayoutBinder::MissingComponent(std::string_view path, std::string_view fieldName, const std::string& typeName) {
  Fail(fieldName, path, "the object has no " + typeName);
}

void LayoutBinder::Fail(std::string_view fieldName, std::string_view path, const std::string& reason) {
  std::string message = "layout '" + _layoutName + "': ";
  if (!_owner.empty()) message += _owner + ".";
  message += fieldName.empty() ? std::string("field") : std::string(fieldName);
  message += " (at '" + std::string(path) + "'): binding failed: " + reason;
  Log::Error(message);
  _errors.push_back(std::move(message));
}

}  // namespace engine
