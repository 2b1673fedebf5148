/*
 * Turns text into JSON trees and back, refusing text that nests too deeply before a parser sees
 * it. The ordered forms feed the library's event parser into a builder, which keeps a stack of the
 * containers still open and adds each value to the innermost one. Most entry points drop the tree
 * on an error; ParseJsonCompleteValues instead has the builder trim what is unfinished and returns
 * the rest. Failures come back as an empty or discarded result, except from the one form that
 * throws.
 */
#include "engine/storage/Json.h"

#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace engine {
namespace {

using ObjectVector = std::vector<std::pair<const std::string, Json>>;

// The library's ordered object is a vector of key and value pairs underneath. Working on that
// vector directly skips the search for an equal key, so the caller must deal with duplicates.
// get_ref throws when the value is not an object.
ObjectVector& Members(Json& object) { return static_cast<ObjectVector&>(object.get_ref<Json::object_t&>()); }

// Builds the document as the library's own parser would, but appends object members instead of
// looking each key up first: the ordered object's lookup is linear, which made a parse of n keys
// cost n squared. Duplicate keys are settled once per object (the last value wins, in the place
// of the first), as the library does.
class LinearBuilder {
 public:
  Json root;

  bool null() { return Put(nullptr); }
  bool boolean(bool v) { return Put(v); }
  bool number_integer(Json::number_integer_t v) { return Put(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return Put(v); }
  bool number_float(Json::number_float_t v, const std::string& text) {
    // A number such as 1e999 arrives here as infinity, which JSON cannot express. Throwing before
    // Put leaves the pending member marked as lacking its value.
    if (!std::isfinite(v)) throw std::out_of_range("number overflow parsing '" + text + "'");
    return Put(v);
  }
  bool string(std::string& v) { return Put(std::move(v)); }
  bool binary(Json::binary_t& v) { return Put(Json::binary(v)); }
  bool start_object(std::size_t) {
    // Stacked pointers stay valid although they point into growing vectors: an open container is
    // the last element of its parent, and the parent gets no further element until that child is
    // closed.
    _stack.push_back(Place(Json::object()));
    return true;
  }
  bool key(std::string& k) {
    ObjectVector& members = Members(*_stack.back());
    members.emplace_back(std::move(k), nullptr);
    // The null only holds the place until Place overwrites it through this pointer, which happens
    // before another member can be added.
    _pending = &members.back().second;
    _awaitingValue = true;
    return true;
  }
  bool end_object() {
    SettleDuplicates(*_stack.back());
    _stack.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    _stack.push_back(Place(Json::array()));
    return true;
  }
  bool end_array() {
    _stack.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    throw std::runtime_error(ex.what());
  }

  // After an error: what was complete stays. Open arrays keep their complete items; open objects
  // but the outermost go, and so does a member whose value never came.
  bool KeepCompleteValues() {
    if (_stack.empty()) return false;
    if (_awaitingValue && _stack.back()->is_object()) Members(*_stack.back()).pop_back();
    // Going from the innermost container outwards uses each pointer before its element is removed.
    // For {"a":[1,{"b":2, the stack is object, array, object: the inner object is popped from the
    // array, the array stays, and {"a":[1]} remains.
    for (std::size_t k = _stack.size() - 1; k >= 1; --k) {
      if (!_stack[k]->is_object()) continue;
      Json& parent = *_stack[k - 1];
      if (parent.is_array()) {
        parent.get_ref<Json::array_t&>().pop_back();
      } else {
        Members(parent).pop_back();
      }
    }
    _stack.clear();
    // The outermost object never reached end_object, so its duplicates are still unsettled.
    if (root.is_object()) SettleDuplicates(root);
    return true;
  }

 private:
  template <class V>
  bool Put(V&& value) {
    Place(Json(std::forward<V>(value)));
    return true;
  }

  // Where the next value goes: the root, the member whose key was just read, or an array's end.
  Json* Place(Json value) {
    _awaitingValue = false;
    if (_stack.empty()) {
      root = std::move(value);
      return &root;
    }
    Json& parent = *_stack.back();
    if (parent.is_array()) {
      auto& items = parent.get_ref<Json::array_t&>();
      items.push_back(std::move(value));
      return &items.back();
    }
    *_pending = std::move(value);
    return _pending;
  }

  // A first pass only looks for a repeat, so objects with distinct keys are not rebuilt. With
  // {"a":1,"b":2,"a":3} the third emplace fails, and the rebuild writes 3 at index 0, giving
  // {"a":3,"b":2}.
  static void SettleDuplicates(Json& object) {
    ObjectVector& members = Members(object);
    if (members.size() < 2) return;
    std::unordered_map<std::string_view, std::size_t> first;
    first.reserve(members.size());
    bool duplicates = false;
    for (std::size_t i = 0; i < members.size() && !duplicates; ++i)
      duplicates = !first.emplace(members[i].first, i).second;
    if (!duplicates) return;
    Json settled = Json::object();
    ObjectVector& out = Members(settled);
    std::unordered_map<std::string, std::size_t> index;
    for (auto& [k, v] : members) {
      auto [it, fresh] = index.emplace(k, out.size());
      if (fresh) {
        out.emplace_back(k, std::move(v));
      } else {
        out[it->second].second = std::move(v);
      }
    }
    object = std::move(settled);
  }

  std::vector<Json*> _stack;
  Json* _pending = nullptr;
  bool _awaitingValue = false;
};

}  // namespace

void JsonAppendUnique(Json& object, std::string key, Json value) {
  // Anything else held here, null or an array for instance, is replaced by an empty object and
  // lost.
  if (!object.is_object()) object = Json::object();
  Members(object).emplace_back(std::move(key), std::move(value));
}

bool JsonNestingExceeds(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        // With maxDepth 1, [1] passes and [[1]] is refused at its second bracket.
        if (++depth > maxDepth) return true;
        break;
      case ']':
      case '}':
        // A stray closing bracket must not take the count below zero, or the openings after it
        // would be undercounted.
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return false;
}

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
  if (text.empty()) {
    json_detail::SetError(error, "empty text");
    return std::nullopt;
  }
  if (JsonNestingExceeds(text, kJsonMaxDepth)) {
    json_detail::SetError(error, "nested deeper than " + std::to_string(kJsonMaxDepth) + " levels");
    return std::nullopt;
  }
  try {
    LinearBuilder builder;
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
      json_detail::SetError(error, "not valid JSON");
      return std::nullopt;
    }
    return std::move(builder.root);
  } catch (const std::exception& e) {
    json_detail::SetError(error, e.what());
    return std::nullopt;
  }
}

Json ParseJsonOrDiscarded(std::string_view text) {
  std::optional<Json> parsed = ParseJson(text);
  return parsed ? std::move(*parsed) : Json(Json::value_t::discarded);
}

Json ParseJsonOrThrow(std::string_view text) {
  std::string why;
  std::optional<Json> parsed = ParseJson(text, &why);
  if (!parsed) throw std::invalid_argument("not valid JSON: " + why);
  return std::move(*parsed);
}

nlohmann::json ParsePlainJsonOrDiscarded(std::string_view text, std::string* error) {
  if (JsonNestingExceeds(text, kJsonMaxDepth)) {
    json_detail::SetError(error, "nested deeper than " + std::to_string(kJsonMaxDepth) + " levels");
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
  try {
    // Empty text has no check of its own here; the library's parse error covers it.
    nlohmann::json parsed = nlohmann::json::parse(text);
    return parsed;
  } catch (const std::exception& e) {
    json_detail::SetError(error, e.what());
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
}

std::optional<Json> ParseJsonCompleteValues(std::string_view text, std::string* error) {
  if (JsonNestingExceeds(text, kJsonMaxDepth)) {
    json_detail::SetError(error, "nested deeper than " + std::to_string(kJsonMaxDepth) + " levels");
    return std::nullopt;
  }
  // Declared outside the try so that the partly built tree survives an exception. The reason is
  // set even when a trimmed value is returned, which lets a caller tell a damaged text from a
  // sound one.
  LinearBuilder builder;
  try {
    if (Json::sax_parse(text.begin(), text.end(), &builder)) return std::move(builder.root);
    json_detail::SetError(error, "not valid JSON");
  } catch (const std::exception& e) {
    json_detail::SetError(error, e.what());
  }
  if (!builder.KeepCompleteValues()) return std::nullopt;
  return std::move(builder.root);
}

std::string DumpJson(const Json& value, int indent) {
  try {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace engine
