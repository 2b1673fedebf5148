/*
 * Reads a main catalogue and its part files into a table of entries, then turns load calls into
 * operations that complete later through DeferredWork. A load by key passes the cache, the
 * injected failures, the entry lookup and the loader lookup before its job starts; the job leaves
 * its value or error in a shared Outcome, which the finishing step hands to the operation. Groups
 * wait on the operations of their parts, and Release undoes loads by counting references. All of
 * this state sits in one shared Core, which the finishing steps hold weakly so that a catalogue
 * may go before its jobs end.
 */
#include "engine/assets/AssetCatalogue.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "engine/assets/AssetOperation.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Singleton.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "engine/storage/Paths.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Handed to ReadText as the limit for each catalogue file separately: 16 * 1024 * 1024 = 16777216
// bytes. The main list and the part files do not share it.
constexpr std::size_t kMaxCatalogueBytes = std::size_t{16} * 1024 * 1024;

// Matches the whole text without recursion: it remembers the last '*' and, on a mismatch, lets
// that star swallow one more character. With "*ab" on "aab", the star first takes nothing, 'b'
// then fails against the second 'a', so matching resumes at index 1 and succeeds.
bool GlobMatch(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (star != std::string_view::npos) {
      // Only the latest star needs retrying: what an earlier star matched can stay as it is, since
      // the later one can absorb any extra text.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The text is used up here, so whatever is left of the pattern, apart from the trailing stars
  // just skipped, means no match.
  return p == pattern.size();
}

std::string TypeLabel(std::type_index type) {
  return type == typeid(void) ? std::string("any type") : AssetObject::TypeNameOf(type);
}

// Has three results: an empty vector when the field is absent, so the caller keeps its default;
// exactly `count` values when it is well formed; and nullopt with `why` filled when it is not.
std::optional<std::vector<float>> ReadNumbers(const Json& item, const char* field, std::size_t count,
                                              std::string* why) {
  auto it = item.find(field);
  if (it == item.end()) return std::vector<float>{};
  if (!it->is_array() || it->size() != count) {
    *why = std::string("'") + field + "' must be an array of " + std::to_string(count) + " numbers";
    return std::nullopt;
  }
  std::vector<float> values;
  for (const auto& v : *it) {
    if (!v.is_number()) {
      *why = std::string("'") + field + "' must be an array of " + std::to_string(count) + " numbers";
      return std::nullopt;
    }
    values.push_back(v.get<float>());
  }
  return values;
}

// Gives either a complete entry or nullopt with the reason in `why`; a half-read entry never
// reaches the catalogue. Optional fields that are absent keep the defaults of AssetEntry.
std::optional<AssetEntry> ParseEntry(const Json& item, const fs::path& root, std::string* why) {
  if (!item.is_object()) {
    *why = "not an object";
    return std::nullopt;
  }
  // An absent field reads as an empty string, and nullopt is kept for a field of the wrong type.
  // Required fields are therefore tested for emptiness further down.
  auto text = [&](const char* field) -> std::optional<std::string> {
    auto it = item.find(field);
    if (it == item.end()) return std::string();
    if (!it->is_string()) {
      *why = std::string("'") + field + "' must be a string";
      return std::nullopt;
    }
    return it->get<std::string>();
  };
  AssetEntry entry;
  auto key = text("key");
  auto path = text("path");
  auto type = text("type");
  auto scene = text("scene");
  // All four fields are read before this test, so when several have the wrong type `why` names the
  // last of them.
  if (!key || !path || !type || !scene) return std::nullopt;
  entry.key = *key;
  entry.path = *path;
  entry.type = *type;
  entry.scene = *scene;
  if (entry.key.empty()) {
    *why = "no key";
    return std::nullopt;
  }
  if (entry.type.empty()) {
    *why = "'" + entry.key + "' has no type";
    return std::nullopt;
  }
  // Checks the path against the root while the list is read, without asking whether the file
  // exists. Links and missing files are dealt with at load time by ResolveAssetPath.
  if (!entry.path.empty() && !FileSystem::JoinUnder(root, entry.path)) {
    *why = "the path '" + entry.path + "' of '" + entry.key + "' leaves the assets folder";
    return std::nullopt;
  }
  // A scene entry without a scene name takes it from its key, less folder and extension: the key
  // "levels/one.scene" gives "one".
  if (entry.type == "scene" && entry.scene.empty()) entry.scene = fs::path(entry.key).stem().string();
  if (auto it = item.find("labels"); it != item.end()) {
    if (!it->is_array()) {
      *why = "'labels' of '" + entry.key + "' must be an array of strings";
      return std::nullopt;
    }
    for (const auto& label : *it) {
      if (!label.is_string()) {
        *why = "'labels' of '" + entry.key + "' must be an array of strings";
        return std::nullopt;
      }
      entry.labels.push_back(label.get<std::string>());
    }
  }
  auto pivot = ReadNumbers(item, "pivot", 2, why);
  auto border = ReadNumbers(item, "border", 4, why);
  if (!pivot || !border) return std::nullopt;
  if (!pivot->empty()) entry.pivot = {(*pivot)[0], (*pivot)[1]};
  if (!border->empty()) entry.border = {(*border)[0], (*border)[1], (*border)[2], (*border)[3]};
  if (auto it = item.find("pixelsPerUnit"); it != item.end()) {
    if (!it->is_number() || it->get<float>() <= 0) {
      *why = "'pixelsPerUnit' of '" + entry.key + "' must be a positive number";
      return std::nullopt;
    }
    entry.pixelsPerUnit = it->get<float>();
  }
  // Keeps the entire item as JSON text, including fields that this function does not read itself.
  entry.options = DumpJson(item);
  return entry;
}

// Carries the result of a job from its work step to its finishing step. A non-empty `error` marks
// failure, and `value` is then ignored.
struct Outcome {
  AssetObject value;
  std::string error;
  std::exception_ptr exception;
  std::shared_ptr<const void> prepared;  // a split load's worker half
};

}  // namespace

struct AssetCatalogue::Core {
  fs::path root;
  std::vector<AssetEntry> entries;
  // Maps a key to its position in `entries`. Entries are only ever appended, so a stored position
  // stays right, whereas a pointer into the vector can dangle after the next append.
  std::unordered_map<std::string, std::size_t> byKey;
  // Holds loads in flight as well as finished ones, so two requests for the same key and type
  // share one operation. The same key under another type is a separate load.
  std::map<std::pair<std::string, std::type_index>, std::shared_ptr<AssetOperation>> cache;
  // Weak, so that counting references and failing pending loads can reach the operations, uncached
  // ones included, without keeping them alive.
  std::vector<std::weak_ptr<AssetOperation>> tracked;
  std::vector<std::pair<std::string, std::string>> failPatterns;  // glob, reason
  int failNext = 0;
  std::string failNextReason;

  const AssetEntry* Find(std::string_view key) const {
    auto it = byKey.find(std::string(key));
    return it == byKey.end() ? nullptr : &entries[it->second];
  }

  // The counted failures go first and are used up one by one; patterns are tried in the order they
  // were added and stay in force.
  std::optional<std::string> TakeInjectedFailure(const std::string& key) {
    if (failNext > 0) {
      --failNext;
      return failNextReason;
    }
    for (const auto& [pattern, reason] : failPatterns)
      if (GlobMatch(pattern, key)) return reason;
    return std::nullopt;
  }

  void Uncache(const AssetOperation& operation) {
    auto it = cache.find({operation.key, operation.type});
    // Compares identity as well as key: an operation that was never cached, or was released and
    // since replaced by a new load, must not evict the one cached now.
    if (it != cache.end() && it->second.get() == &operation) cache.erase(it);
  }

  std::shared_ptr<AssetOperation> NewOperation(std::string key, std::type_index type) {
    auto operation = std::make_shared<AssetOperation>();
    operation->key = std::move(key);
    operation->type = type;
    // Dropping expired entries on each new operation keeps the list from growing with every load
    // ever made.
    std::erase_if(tracked, [](const std::weak_ptr<AssetOperation>& w) { return w.expired(); });
    tracked.push_back(operation);
    return operation;
  }
};

namespace {

using CoreRef = std::weak_ptr<AssetCatalogue::Core>;

// Finishes on a later frame with a failure decided now (unknown key, injected failure, ...).
void StartFailure(const std::shared_ptr<AssetOperation>& operation, std::string error) {
  // The operation keeps the job, so the job's step refers back to it weakly; a strong capture
  // would have the two own each other. When the operation is gone the step does nothing.
  std::weak_ptr<AssetOperation> weak = operation;
  operation->job = DeferredWork::Start("fail " + operation->key, nullptr, DeferredWork::Where::MainThread, [weak, error] {
    auto op = weak.lock();
    if (!op) return;
    Log::Error("AssetCatalogue: " + error);
    op->Complete({}, error, std::make_exception_ptr(std::runtime_error(error)));
  });
}

// The finishing step of loads with an outcome: log a failure, uncache it, complete.
std::function<void()> FinishWith(const CoreRef& core, const std::weak_ptr<AssetOperation>& weak,
                                 std::shared_ptr<Outcome> outcome, std::string what) {
  return [core, weak, outcome, what] {
    auto op = weak.lock();
    if (!op) return;
    if (!outcome->error.empty()) {
      std::string error = what + ": " + outcome->error;
      Log::Error("AssetCatalogue: " + error);
      // Uncaching comes before Complete, so a completion handler that asks for the same key again
      // starts a new load instead of getting this failed one.
      if (auto live = core.lock()) live->Uncache(*op);
      op->Complete({}, error, outcome->exception);
      return;
    }
    op->Complete(std::move(outcome->value), {}, nullptr);
  };
}

// Must be called from inside a catch block: the bare `throw` rethrows the exception being handled
// there, and with none active it would terminate the program.
void Capture(Outcome& outcome) {
  try {
    throw;
  } catch (const std::exception& e) {
    outcome.error = e.what();
  } catch (...) {
    outcome.error = "unknown exception";
  }
  // The inner handlers have ended, so this is again the caller's exception, kept with its original
  // type for whoever awaits the load.
  outcome.exception = std::current_exception();
}

}  // namespace

AssetCatalogue::AssetCatalogue(fs::path assetsFolder) : _core(std::make_shared<Core>()) {
  _core->root = std::move(assetsFolder);
  const fs::path file = _core->root / kCatalogueFile;
  // Without the main file the constructor returns before looking at the part files, so their
  // entries are not read either. The catalogue still works and starts with no entries.
  if (!FileSystem::Exists(file)) {
    Log::Warning("AssetCatalogue: no catalogue at '" + file.string() + "'; no asset is addressable");
    return;
  }
  ReadCatalogueFile(file);
  // Each subsystem lists its own assets in a part file, read in name order after the main list.
  if (auto files = FileSystem::ListFiles(_core->root / kCataloguePartsFolder)) {
    for (const auto& part : *files)
      if (part.extension() == ".json") ReadCatalogueFile(part);
  }
}

// Adds to what is already listed. A bad entry is logged and skipped while the others still go in,
// and for a repeated key the first listing wins, across files too.
void AssetCatalogue::ReadCatalogueFile(const fs::path& file) {
  auto text = FileSystem::ReadText(file, kMaxCatalogueBytes);
  if (!text) {
    Log::Error("AssetCatalogue: cannot read the catalogue: " + text.error);
    return;
  }
  std::string error;
  // Nesting is tested before the text is parsed. Text refused for it leaves `error` empty, so the
  // log line then ends without a reason.
  std::optional<Json> json = JsonNestingExceeds(*text) ? std::nullopt : ParseJson(*text, &error);
  if (!json || !json->is_object() || !json->contains("entries") || !(*json)["entries"].is_array()) {
    Log::Error("AssetCatalogue: '" + file.string() + "' is not a catalogue" + (error.empty() ? "" : ": " + error));
    return;
  }
  const std::string where = file.filename().string();
  // Counts refused entries as well, so the number in a log line is the zero-based position in that
  // file's array.
  std::size_t index = 0;
  for (const auto& item : (*json)["entries"]) {
    std::string why;
    auto entry = ParseEntry(item, _core->root, &why);
    if (!entry) {
      Log::Error("AssetCatalogue: " + where + " entry " + std::to_string(index) + " refused: " + why);
    } else if (_core->byKey.count(entry->key)) {
      Log::Error("AssetCatalogue: " + where + " entry " + std::to_string(index) + " refused: the key '" +
                 entry->key + "' is listed twice");
    } else {
      // The position is the size before the append, 0 for the first entry. The key has to be
      // indexed before the entry is moved from on the next line.
      _core->byKey.emplace(entry->key, _core->entries.size());
      _core->entries.push_back(std::move(*entry));
    }
    ++index;
  }
}

// A catalogue that goes while the engine runs (a reset) fails the loads still on their way: whoever
// awaits one is released, instead of waiting for good with everything it holds.
AssetCatalogue::~AssetCatalogue() {
  // With no current engine, pending operations are left uncompleted and no handler runs.
  if (!_core || !Engine::TryCurrent()) return;
  // Strong references are collected first, because completing an operation can run handlers that
  // drop other operations or start new loads while the tracked list is being walked.
  std::vector<std::shared_ptr<AssetOperation>> pending;
  for (const auto& weak : _core->tracked)
    if (auto operation = weak.lock(); operation && !operation->done) pending.push_back(std::move(operation));
  for (const auto& operation : pending) {
    const std::string error = "the asset catalogue went before '" + operation->key + "' loaded";
    operation->Complete({}, error, std::make_exception_ptr(std::runtime_error(error)));
  }
}

namespace {
// `registered` outlives the instance, so the reset hook is registered once even though the
// catalogue may be created again after each reset.
struct DefaultCatalogue {
  std::mutex mutex;
  std::unique_ptr<AssetCatalogue> instance;
  bool registered = false;
};
DefaultCatalogue& TheDefault() {
  static DefaultCatalogue state;
  return state;
}
}  // namespace

// Builds the catalogue on the first call and again after a reset, so a reference kept across
// ResetDefault dangles. The mutex is not recursive: code run while it is held must not call
// Default or ResetDefault.
AssetCatalogue& AssetCatalogue::Default() {
  DefaultCatalogue& state = TheDefault();
  std::lock_guard lock(state.mutex);
  if (!state.instance) {
    state.instance = std::make_unique<AssetCatalogue>(Paths::AssetsPath());
    Resources::InstallTemplateLoader();
    if (!state.registered) {
      state.registered = true;
      ResetRegistry::Register([] { ResetDefault(); });
    }
  }
  return *state.instance;
}

void AssetCatalogue::ResetDefault() {
  // Declared before the lock so that it is destroyed after the lock is released. The old
  // catalogue's destructor completes pending loads, and a handler calling Default() would
  // otherwise block on the mutex.
  std::unique_ptr<AssetCatalogue> old;
  DefaultCatalogue& state = TheDefault();
  std::lock_guard lock(state.mutex);
  old = std::move(state.instance);
}

const fs::path& AssetCatalogue::Root() const { return _core->root; }

// Expires when the catalogue is destroyed, which lets a holder notice that without keeping the
// state alive.
std::weak_ptr<const void> AssetCatalogue::Life() const { return _core; }
const std::vector<AssetEntry>& AssetCatalogue::Entries() const { return _core->entries; }
const AssetEntry* AssetCatalogue::Find(std::string_view key) const { return _core->Find(key); }

// Refuses an empty key or type, a key already listed, or a path that leaves the root, and reports
// it only by the return value. Appending may move the entries, so pointers from Find and iterators
// over Entries() do not survive a successful call.
bool AssetCatalogue::AddEntry(AssetEntry entry) {
  if (entry.key.empty() || entry.type.empty() || _core->byKey.count(entry.key)) return false;
  if (!entry.path.empty() && !FileSystem::JoinUnder(_core->root, entry.path)) return false;
  _core->byKey.emplace(entry.key, _core->entries.size());
  _core->entries.push_back(std::move(entry));
  return true;
}

AssetLoadHandle AssetCatalogue::LoadAssetAsync(std::string_view key, std::type_index type) {
  Core& core = *_core;
  const std::pair<std::string, std::type_index> cacheKey{std::string(key), type};
  // A cached operation is shared whether finished or still loading. This comes before the injected
  // failures, so a cache hit neither fails nor uses up a counted one.
  if (auto it = core.cache.find(cacheKey); it != core.cache.end()) return it->second->NewHandle();

  auto operation = core.NewOperation(std::string(key), type);
  AssetLoadHandle handle = operation->NewHandle();
  const std::string what = "cannot load '" + operation->key + "' as " + TypeLabel(type);
  // This and the following checks fail before the operation is cached, so the next call for the
  // same key runs them afresh, for instance after AddEntry has supplied the missing key.
  if (auto reason = core.TakeInjectedFailure(operation->key)) {
    StartFailure(operation, what + ": " + *reason);
    return handle;
  }
  const AssetEntry* entry = core.Find(key);
  if (!entry) {
    StartFailure(operation, what + ": no asset has this key");
    return handle;
  }
  auto loader = AssetLoaders::Find(entry->type);
  if (!loader) {
    StartFailure(operation, what + ": no loader for the asset type '" + entry->type + "'");
    return handle;
  }
  if (!loader->Produces(type)) {
    StartFailure(operation, what + ": it is a " + entry->type + " asset");
    return handle;
  }
  if (loader->needsFile && entry->path.empty()) {
    StartFailure(operation, what + ": its entry names no file");
    return handle;
  }
  // From here on, requests for this key and type join this operation. If the load fails later,
  // FinishWith takes it out again.
  core.cache[cacheKey] = operation;

  // A main-thread loader with a `prepare` half runs that half on a worker and the rest on the main thread.
  const bool split = loader->mainThreadOnly && loader->prepare;
  // `outcome` and `file` are shared by the closures below: the work step fills them, and the later
  // steps read them once it has ended.
  auto outcome = std::make_shared<Outcome>();
  auto file = std::make_shared<fs::path>();
  // The entry and the loader are copied, because AddEntry can move the entries, or the catalogue
  // can go, while the job is still running.
  auto load = [outcome, file, entry = *entry, loader = *loader, type] {
    try {
      const std::type_index wanted = loader.Resolve(type);
      // The prepared half is moved into the request, so the outcome no longer holds it once
      // loading starts.
      outcome->value = loader.load(AssetLoadRequest{entry, *file, wanted, std::move(outcome->prepared)});
      if (!outcome->value) throw std::runtime_error("the " + loader.type + " loader gave nothing");
      // The type must be exactly the resolved one; a loader that gives another type fails the load
      // here rather than in a caller's cast.
      if (outcome->value.Type() != wanted)
        throw std::runtime_error("the " + loader.type + " loader gave a " + outcome->value.TypeName() + ", not a " +
                                 AssetObject::TypeNameOf(wanted));
    } catch (...) {
      // An object may already be stored when the type check throws, so it is dropped before the
      // error is recorded.
      outcome->value = {};
      Capture(*outcome);
    }
  };
  std::function<void()> work = [outcome, file, entry = *entry, loader = *loader, root = core.root, type, split,
                                load] {
    try {
      if (loader.needsFile) {
        std::string why;
        auto resolved = ResolveAssetPath(root, entry.path, &why);
        if (!resolved) throw std::runtime_error(why);
        *file = *resolved;
      }
      // A split load ends its worker half here; the finishing step calls `load` later.
      if (split) {
        outcome->prepared = loader.prepare(AssetLoadRequest{entry, *file, loader.Resolve(type)});
        return;
      }
    } catch (...) {
      Capture(*outcome);
      return;
    }
    load();
  };
  std::function<void()> finish = FinishWith(_core, operation, outcome, what);
  if (split) {
    // `load` runs only if the worker half left no error, and before the inner finish, which reads
    // the outcome. An exception in `load` is thus reported like any other failure.
    finish = [outcome, load, finish = std::move(finish)] {
      if (outcome->error.empty()) load();
      finish();
    };
  }
  // Only a main-thread loader without a `prepare` half does its work step on the main thread; the
  // others, split loads included, begin on a worker.
  const auto where =
      loader->mainThreadOnly && !split ? DeferredWork::Where::MainThread : DeferredWork::Where::Worker;
  operation->job = DeferredWork::Start("load " + operation->key, std::move(work), where, std::move(finish));
  return handle;
}

AssetLoadHandle AssetCatalogue::LoadAssetAsync(const ResourceLocation& location, std::type_index type) {
  return LoadAssetAsync(location.primaryKey, type);
}

namespace {

// Selects entries by key or label. Take entries a with label x, b with x and y, c with y, and keys
// {y, x}: Union gives b, c, a; Intersection gives b; the remaining modes stop at the first key
// with a match and give b, c.
LocationList Resolve(const std::vector<AssetEntry>& entries, const std::vector<std::string>& keys, MergeMode mode,
                     std::type_index type) {
  auto matches = [&](const AssetEntry& entry, const std::string& key) {
    if (entry.key != key && !entry.HasLabel(key)) return false;
    // For typeid(void) an entry matches even if its type has no loader; for a specific type a
    // loader that produces it is needed.
    if (type == typeid(void)) return true;
    auto loader = AssetLoaders::Find(entry.type);
    return loader && loader->Produces(type);
  };
  auto locate = [](const AssetEntry& entry) { return ResourceLocation{entry.key, entry.path, entry.type}; };
  LocationList result;
  if (mode == MergeMode::Intersection) {
    // all_of is true for an empty list, so without this test no keys at all would select every
    // entry.
    if (keys.empty()) return result;
    for (const auto& entry : entries) {
      bool all = std::all_of(keys.begin(), keys.end(), [&](const std::string& key) { return matches(entry, key); });
      if (all) result.push_back(locate(entry));
    }
    return result;
  }
  for (const auto& key : keys) {
    for (const auto& entry : entries) {
      if (!matches(entry, key)) continue;
      // An entry can match several keys, or one key both by name and by label, yet is listed once,
      // where it was first found.
      bool seen = std::any_of(result.begin(), result.end(),
                              [&](const ResourceLocation& l) { return l.primaryKey == entry.key; });
      if (!seen) result.push_back(locate(entry));
    }
    // A key that matched nothing does not end the search; the next one is tried.
    if (mode != MergeMode::Union && !result.empty()) break;
  }
  return result;
}

}  // namespace

LocationList AssetCatalogue::ResolveLocations(const std::vector<std::string>& keys, MergeMode mode,
                                              std::type_index type) const {
  return Resolve(_core->entries, keys, mode, type);
}

// The entries are searched when the job runs, so ones added after the call are still found.
// Finding none is a success with an empty list, unlike in LoadAssetsAsync.
AssetLoadHandle AssetCatalogue::LoadResourceLocationsAsync(std::vector<std::string> keys, MergeMode mode,
                                                           std::type_index type) {
  std::string name;
  for (const auto& key : keys) name += (name.empty() ? "" : ",") + key;
  auto operation = _core->NewOperation(name, typeid(LocationList));
  AssetLoadHandle handle = operation->NewHandle();
  std::weak_ptr<AssetOperation> weak = operation;
  CoreRef core = _core;
  operation->job = DeferredWork::Start("locate " + operation->key, nullptr, DeferredWork::Where::MainThread,
                                       [core, weak, keys, mode, type] {
    auto op = weak.lock();
    auto live = core.lock();
    if (!op || !live) return;
    op->Complete(std::make_shared<LocationList>(Resolve(live->entries, keys, mode, type)), {}, nullptr);
  });
  return handle;
}

namespace {

// Finishes a group once every part is done: the parts' results in order, or the first failure.
void StartGroup(const std::shared_ptr<AssetOperation>& operation) {
  std::weak_ptr<AssetOperation> weak = operation;
  // Tells the job when it may finish. It also says yes when the operation is gone, so that the job
  // can end, and for a group with no parts, which then completes with an empty list.
  auto ready = [weak] {
    auto op = weak.lock();
    if (!op) return true;
    return std::all_of(op->parts.begin(), op->parts.end(), [](const AssetLoadHandle& h) { return h.IsDone(); });
  };
  operation->job = DeferredWork::Start(
      "load the group " + operation->key, nullptr, DeferredWork::Where::MainThread,
      [weak] {
        auto op = weak.lock();
        if (!op) return;
        auto list = std::make_shared<AssetList>();
        for (const auto& part : op->parts) {
          // The failure reported is the first in part order, not the earliest in time, since the
          // parts are looked at only once all are done.
          if (part.Status() != AsyncOperationStatus::Succeeded) {
            std::string error = "cannot load every asset of '" + op->key + "': " + part.Error();
            Log::Error("AssetCatalogue: " + error);
            op->Complete({}, error, part.OperationException());
            return;
          }
          list->push_back(part.Result());
        }
        op->Complete(std::move(list), {}, nullptr);
      },
      ready);
}

}  // namespace

AssetLoadHandle AssetCatalogue::LoadAssetsAsync(std::vector<std::string> keys, MergeMode mode, std::type_index type,
                                                std::function<void(const AssetObject&)> each) {
  std::string name;
  for (const auto& key : keys) name += (name.empty() ? "" : ",") + key;
  auto operation = _core->NewOperation(name, typeid(AssetList));
  AssetLoadHandle handle = operation->NewHandle();
  // Locations are resolved during the call, so entries added afterwards are not part of the group.
  LocationList locations = ResolveLocations(keys, mode, type);
  if (locations.empty()) {
    StartFailure(operation, "cannot load the assets of '" + name + "' as " + TypeLabel(type) +
                                ": no asset has these keys or labels");
    return handle;
  }
  // The handles below are made by this function and belong to the group, so Release gives them
  // back along with the last reference to it.
  operation->ownsParts = true;
  for (const auto& location : locations) {
    AssetLoadHandle part = LoadAssetAsync(location, type);
    if (each) {
      // `each` runs as the individual parts succeed, possibly before the group itself completes
      // and even if the group fails later because of another part.
      part.OnCompleted([each](const AssetLoadHandle& done) {
        if (done.Status() == AsyncOperationStatus::Succeeded) each(done.Result());
      });
    }
    operation->parts.push_back(std::move(part));
  }
  StartGroup(operation);
  return handle;
}

// Leaves `ownsParts` alone, unlike LoadAssetsAsync: the handles came from the caller, who still
// has to release them.
AssetLoadHandle AssetCatalogue::CreateGroupOperation(std::vector<AssetLoadHandle> handles) {
  auto operation = _core->NewOperation("group", typeid(AssetList));
  AssetLoadHandle handle = operation->NewHandle();
  operation->parts = std::move(handles);
  StartGroup(operation);
  return handle;
}

// Never uses the cache, so each call that passes the checks asks the scene manager to build the
// scene again.
AssetLoadHandle AssetCatalogue::LoadSceneAsync(std::string_view key, LoadSceneMode mode) {
  Core& core = *_core;
  auto operation = core.NewOperation(std::string(key), typeid(SceneAsset));
  AssetLoadHandle handle = operation->NewHandle();
  const std::string what = "cannot load the scene '" + operation->key + "'";
  if (auto reason = core.TakeInjectedFailure(operation->key)) {
    StartFailure(operation, what + ": " + *reason);
    return handle;
  }
  const AssetEntry* entry = core.Find(key);
  if (!entry || entry->type != "scene") {
    StartFailure(operation, what + (entry ? ": it is a " + entry->type + " asset" : ": no asset has this key"));
    return handle;
  }
  auto outcome = std::make_shared<Outcome>();
  std::function<void()> work = [outcome, scene = entry->scene, mode] {
    try {
      // Building happens in the work step on the main thread. The unregistered case is tested
      // separately to give its own error message.
      SceneManager& scenes = SceneManager::Current();
      if (!scenes.HasScene(scene)) throw std::runtime_error("the scene '" + scene + "' is not registered");
      if (!scenes.LoadScene(scene, mode)) throw std::runtime_error("the scene manager did not build '" + scene + "'");
      outcome->value = std::make_shared<SceneAsset>(SceneAsset{scene});
    } catch (...) {
      Capture(*outcome);
    }
  };
  operation->job = DeferredWork::Start("instantiate " + operation->key, std::move(work), DeferredWork::Where::MainThread,
                                       FinishWith(_core, operation, outcome, what));
  return handle;
}

bool AssetCatalogue::Release(const AssetLoadHandle& handle) {
  if (!handle.IsValid()) {
    Log::Error("AssetCatalogue: release of an invalid handle" +
               (handle.Key().empty() ? std::string() : " for '" + handle.Key() + "'") +
               " (never loaded or already released)");
    return false;
  }
  // Marks the handle before counting down, so a second release through it is refused above rather
  // than taking a reference that belongs to someone else.
  handle._token->released = true;
  AssetOperation& operation = *handle._operation;
  // With two handles on one operation, the first release goes from 2 to 1 and returns here; the
  // second reaches 0 and drops the result.
  if (--operation.references > 0) return true;
  operation.references = 0;
  // Uncached together with losing its result, so the next request loads again instead of joining
  // an emptied operation.
  _core->Uncache(operation);
  operation.result = {};
  if (operation.ownsParts) {
    // Parts already released elsewhere are skipped, which avoids the error log. A part that others
    // also use loses just the group's reference.
    for (const auto& part : operation.parts)
      if (part.IsValid()) Release(part);
  }
  return true;
}

// Sums over every live operation with this key: loaded twice as one type and once as another, it
// gives 3. Scene loads, and groups whose joined name equals the key, count too.
int AssetCatalogue::ReferenceCount(std::string_view key) const {
  int count = 0;
  for (const auto& weak : _core->tracked)
    if (auto op = weak.lock(); op && op->key == key) count += op->references;
  return count;
}

void AssetCatalogue::FailKeysMatching(std::string pattern, std::string reason) {
  _core->failPatterns.emplace_back(std::move(pattern), std::move(reason));
}

// Replaces the earlier count instead of adding to it, and a negative count becomes 0. Parts of a
// group count singly: with 2 set, a group of three uncached parts has its first two fail.
void AssetCatalogue::FailNextLoads(int count, std::string reason) {
  _core->failNext = std::max(0, count);
  _core->failNextReason = std::move(reason);
}

void AssetCatalogue::ClearInjectedFailures() {
  _core->failPatterns.clear();
  _core->failNext = 0;
}

// Checks the path twice, first as written and then after following links, since a link inside the
// folder can point out of it.
std::optional<fs::path> AssetCatalogue::ResolveAssetPath(const fs::path& root, std::string_view relative,
                                                         std::string* error) {
  auto fail = [&](std::string why) -> std::optional<fs::path> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  auto joined = FileSystem::JoinUnder(root, relative);
  if (!joined) return fail("the path '" + std::string(relative) + "' leaves the assets folder");
  std::error_code ec;
  // canonical needs the path to exist, so an error here means that the root cannot be resolved.
  // The root is resolved too, because it may itself be reached through a link.
  const fs::path realRoot = fs::canonical(root, ec);
  if (ec) return fail("the assets folder '" + root.string() + "' is missing");
  if (!fs::exists(*joined, ec)) return fail("missing file '" + joined->string() + "'");
  const fs::path real = fs::canonical(*joined, ec);
  if (ec) return fail("cannot resolve '" + joined->string() + "': " + ec.message());
  // Compares whole path components. Root /data/assets against /data/assets2/x stops at "assets",
  // before the root's end, and is refused, where a plain string prefix test would accept it.
  auto [rootEnd, fileAt] = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
  if (rootEnd != realRoot.end())
    return fail("the path '" + std::string(relative) + "' leads outside the assets folder (through a link)");
  if (!fs::is_regular_file(real, ec)) return fail("'" + joined->string() + "' is not a file");
  (void)fileAt;
  // Returns the resolved path, so the loader opens the file that was checked here instead of
  // following the links again.
  return real;
}

}  // namespace engine
