/*
 * Keeps typed values by key in memory and stores them as one JSON file with a section for each of
 * the three types. The file is read on the first access that needs it, and changes only mark the
 * store dirty until a save. A generation number moves with each change, load or reset; a save
 * takes a snapshot together with its number and clears the dirty flag only if the number is still
 * the same. The shared instance can also be written as part of a WriteGroup commit, through
 * CollectForGroup and then GroupDone. Methods ending in Locked need the store's mutex held.
 */
#include "engine/storage/Preferences.h"
#include "engine/storage/StorePath.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "engine/storage/Paths.h"
#include "engine/storage/WriteGroup.h"
#include "engine/core/ResetRegistry.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// Far above anything the app stores; a larger file is damaged or not ours.
constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;
constexpr int kFormat = 1;

// JSON has no NaN or infinity, so those are written as text.
Json FloatToJson(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return json_detail::FloatForJson(value);
}

std::optional<float> FloatFromJson(const Json& j) {
  if (j.is_number()) {
    double d = j.get<double>();
    // Converting a double beyond float's range is undefined, so 1e300 is reported as a bad value
    // instead.
    if (std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(d);
  }
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (s == "inf") return std::numeric_limits<float>::infinity();
    if (s == "-inf") return -std::numeric_limits<float>::infinity();
  }
  return std::nullopt;
}

template <typename Map>
bool ReadSection(const Json& root, const char* name, Map& out, std::string& why,
                 std::optional<typename Map::mapped_type> (*convert)(const Json&)) {
  auto it = root.find(name);
  // A file without this section is accepted and leaves the map empty.
  if (it == root.end()) return true;
  if (!it->is_object()) {
    why = std::string("\"") + name + "\" is not an object";
    return false;
  }
  for (auto entry = it->begin(); entry != it->end(); ++entry) {
    auto value = convert(entry.value());
    if (!value) {
      why = "bad value for \"" + entry.key() + "\" in \"" + name + "\"";
      return false;
    }
    if (!out.emplace(entry.key(), std::move(*value)).second) {
      why = "key \"" + entry.key() + "\" is stored twice";
      return false;
    }
  }
  return true;
}

}  // namespace

// Holds the store's lock for one public call; a load error found on the way is
// logged after the lock is released, so a log listener may use the store.
class Preferences::Access {
 public:
  // Also reads the file when the store has not been loaded yet.
  explicit Access(Preferences& store, bool load = true) : lock(store._mutex) {
    if (load && !store._loaded) {
      // A commit that a killed process left half done is finished before the file is read.
      const fs::path folder = store.FolderLocked();
      // The mutex is free while WriteGroup works, so another thread may load the store and change
      // it meanwhile. The second test of _loaded keeps this thread from loading again and wiping
      // those changes.
      lock.unlock();
      WriteGroup::FinishInterrupted(folder);
      lock.lock();
      if (!store._loaded) store.LoadLocked(error);
    }
  }
  ~Access() {
    // The destructor's body runs before the members are destroyed, so the lock has to be released
    // by hand ahead of the logging.
    if (lock.owns_lock()) lock.unlock();
    if (!error.empty()) Log::Error(error);
  }
  Access(const Access&) = delete;
  Access& operator=(const Access&) = delete;

  std::unique_lock<std::mutex> lock;
  std::string error;
};

Preferences::Preferences(fs::path folder) : _folder(std::move(folder)) {}

Preferences::~Preferences() = default;

Preferences& Preferences::Instance() {
  static Preferences instance;
  static const bool joined = [] {
    // Only the shared instance joins the group; other stores keep writing their file directly. The
    // static around the lambda makes the registration happen once.
    instance._inWriteGroup = true;
    WriteGroup::AddMember({[](std::vector<WriteGroup::File>& files) { instance.CollectForGroup(files); },
                           [](bool written) { instance.GroupDone(written); }});
    return true;
  }();
  (void)joined;
  return instance;
}

namespace {
// The callback drops the shared store's values, unsaved ones included; the next access that needs
// them reads the file again.
[[maybe_unused]] const bool kResetRegistered = ResetRegistry::Register([] { Preferences::Instance().Reset(); });
}  // namespace

fs::path Preferences::FolderLocked() {
  // The folder is resolved once and kept, so a later change of the app's data folder does not move
  // this store until Load or Reset clears the kept path.
  if (_resolvedFolder.empty()) _resolvedFolder = _folder.empty() ? Paths::PersistentDataPath() : _folder;
  return _resolvedFolder;
}

void Preferences::LoadLocked(std::string& error) {
  // Set before anything can fail, so a file that cannot be used is reported once and not read
  // again on each access.
  _loaded = true;
  _values.clear();
  _dirty = false;
  ++_generation;

  fs::path folder = FolderLocked();
  fs::path path = folder / kFileName;
  FileSystem::RemoveStaleTemporaries(folder, kFileName);
  std::string unusable;
  auto entry = FileSystem::InspectStoreFile(folder, path, &unusable);
  if (entry == FileSystem::StoreEntry::Missing) return;

  std::string why;
  // Entries gather here and move to _values only if the whole file is good, so a bad entry never
  // leaves half of the preferences loaded.
  std::map<std::string, Value, std::less<>> loaded;
  if (entry == FileSystem::StoreEntry::Unusable) {
    why = unusable;
  } else if (auto text = FileSystem::ReadText(path, kMaxFileBytes); !text) {
    why = text.error;
  } else if (auto root = ParseJson(*text, &why); !root) {
    // why is set by the parser
  } else if (!root->is_object()) {
    why = "the top level is not an object";
  } else {
    std::map<std::string, int, std::less<>> ints;
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, std::string, std::less<>> strings;
    auto toInt = [](const Json& j) -> std::optional<int> {
      if (!j.is_number_integer()) return std::nullopt;
      // is_number_integer also holds for unsigned numbers, which need their own read because the
      // largest do not fit a signed 64-bit integer. 3000000000 takes this branch and is refused as
      // outside int, while -5 takes the signed read below. 1.0 is a float and was already refused.
      if (j.is_number_unsigned()) {
        auto n = j.get<std::uint64_t>();
        if (!std::in_range<int>(n)) return std::nullopt;
        return static_cast<int>(n);
      }
      auto n = j.get<std::int64_t>();
      if (!std::in_range<int>(n)) return std::nullopt;
      return static_cast<int>(n);
    };
    auto toString = [](const Json& j) -> std::optional<std::string> {
      if (!j.is_string()) return std::nullopt;
      return j.get<std::string>();
    };
    if (ReadSection(*root, "ints", ints, why, +toInt) && ReadSection(*root, "floats", floats, why, &FloatFromJson) &&
        ReadSection(*root, "strings", strings, why, +toString)) {
      for (auto& [k, v] : ints) loaded.emplace(k, v);
      for (auto& [k, v] : floats) {
        // The sections share one key space in memory, so a key found in two of them makes the
        // whole file unusable.
        if (!loaded.emplace(k, v).second) why = "key \"" + k + "\" is stored with two types";
      }
      for (auto& [k, v] : strings) {
        if (!loaded.emplace(k, std::move(v)).second) why = "key \"" + k + "\" is stored with two types";
      }
    }
  }

  if (why.empty()) {
    _values = std::move(loaded);
    return;
  }
  if (IsHeldUnreadable(path)) {
    // Not damage: left as it is, and no save replaces it while it cannot be read.
    error = "Preferences: " + why + "; starting with empty preferences";
    return;
  }
  std::string moveError;
  // The next save writes to this same path, so the damaged file is moved away first to preserve
  // its content.
  auto aside = FileSystem::KeepAside(path, /*move=*/true, kKeptCorruptCopies, &moveError);
  error = "Preferences: cannot use '" + path.string() + "' (" + why + "); starting with empty preferences, " +
          (aside ? "the file was kept as '" + aside->string() + "'" : "and it could not be set aside: " + moveError);
}

bool Preferences::Load(fs::path folder) {
  {
    Access access(*this, false);
    _folder = std::move(folder);
    _resolvedFolder.clear();
    folder = FolderLocked();
  }
  // Runs without the store's mutex, between resolving the folder and reading the file, so the read
  // sees a finished commit. Unsaved changes are discarded by the load; a missing file counts as
  // success.
  WriteGroup::FinishInterrupted(folder);
  Access access(*this, false);
  LoadLocked(access.error);
  return access.error.empty();
}

void Preferences::Reset(fs::path folder) {
  Access access(*this, false);
  _folder = std::move(folder);
  _resolvedFolder.clear();
  _values.clear();
  // Nothing is read here; the next access that needs the values loads them from the new folder.
  _loaded = false;
  _dirty = false;
  ++_generation;
}

int Preferences::GetInt(std::string_view key, int defaultValue) {
  Access access(*this);
  auto it = _values.find(key);
  if (it == _values.end()) return defaultValue;
  const int* value = std::get_if<int>(&it->second);
  // A value stored with another type is not converted: a key set by SetFloat gives the default
  // here.
  return value ? *value : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
  Access access(*this);
  auto it = _values.find(key);
  if (it == _values.end()) return defaultValue;
  const float* value = std::get_if<float>(&it->second);
  return value ? *value : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
  Access access(*this);
  auto it = _values.find(key);
  if (it == _values.end()) return std::string(defaultValue);
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string(defaultValue);
}

void Preferences::Put(std::string_view key, Value value) {
  // Loading comes before the change, as a later load would clear it. Replacing the value whatever
  // its type keeps each key to one type, which the loader requires. Writing an equal value still
  // marks the store dirty.
  Access access(*this);
  auto it = _values.find(key);
  if (it == _values.end()) {
    _values.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
  _dirty = true;
  ++_generation;
}

void Preferences::SetInt(std::string_view key, int value) { Put(key, value); }
void Preferences::SetFloat(std::string_view key, float value) { Put(key, value); }
void Preferences::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

bool Preferences::HasKey(std::string_view key) {
  Access access(*this);
  return _values.find(key) != _values.end();
}

std::optional<PrefType> Preferences::TypeOf(std::string_view key) {
  Access access(*this);
  auto it = _values.find(key);
  if (it == _values.end()) return std::nullopt;
  // PrefType must list its values in the order of the variant's alternatives.
  return static_cast<PrefType>(it->second.index());
}

void Preferences::DeleteKey(std::string_view key) {
  Access access(*this);
  auto it = _values.find(key);
  // Removing an absent key leaves the store clean and causes no save.
  if (it == _values.end()) return;
  _values.erase(it);
  _dirty = true;
  ++_generation;
}

void Preferences::DeleteAll() {
  Access access(*this);
  if (_values.empty()) return;
  _values.clear();
  _dirty = true;
  ++_generation;
}

std::vector<std::string> Preferences::Keys() {
  Access access(*this);
  std::vector<std::string> keys;
  keys.reserve(_values.size());
  for (const auto& [key, value] : _values) keys.push_back(key);
  return keys;
}

bool Preferences::SaveWhenSettled(double now, double quietSeconds, double maxDelaySeconds) {
  Access access(*this, false);
  // Changes already handed to a save are not handed over again while it runs.
  if (!_dirty || _generation == _handedOverGeneration) {
    _dirtySince.reset();
    return false;
  }
  // Times count from the call that notices a change, not from the change itself. With quietSeconds
  // 1 and maxDelaySeconds 5, a single change noticed at 0 is due at 1. If changes keep coming
  // every half second, _lastChange keeps moving but _dirtySince stays at 0, so the save is due at
  // 5.
  if (_generation != _seenGeneration) {
    _seenGeneration = _generation;
    _lastChange = now;
    if (!_dirtySince) _dirtySince = now;
  }
  bool quiet = now - _lastChange >= quietSeconds;
  bool overdue = now - _dirtySince.value_or(now) >= maxDelaySeconds;
  if (!quiet && !overdue) return false;
  _dirtySince.reset();
  // The caller does the saving. Noting the number keeps the same changes from being offered again
  // on the next call.
  _handedOverGeneration = _generation;
  return true;
}

bool Preferences::IsDirty() {
  Access access(*this);
  return _dirty;
}

fs::path Preferences::FilePath() {
  std::lock_guard lock(_mutex);
  return FolderLocked() / kFileName;
}

bool Preferences::Save() {
  if (!_inWriteGroup) return SaveNow();
  // Stays true when RunSave does not run the lambda, so inside a group true means no failure so
  // far, not that the file is written.
  bool ok = true;
  // Inside a group on this thread the group's commit writes the store.
  WriteGroup::RunSave([&] { ok = SaveNow(); });
  return ok;
}

bool Preferences::SnapshotLocked(std::string& text, fs::path& path, std::uint64_t& generation) {
  // A store that was never loaded has nothing to write, and saving it would replace the file with
  // empty sections.
  if (!_loaded || !_dirty) return false;
  Json ints = Json::object(), floats = Json::object(), strings = Json::object();
  // Keys of the map are distinct: append rather than look each up.
  for (const auto& [key, value] : _values) {
    if (const int* i = std::get_if<int>(&value)) {
      JsonAppendUnique(ints, key, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
      JsonAppendUnique(floats, key, FloatToJson(*f));
    } else {
      JsonAppendUnique(strings, key, std::get<std::string>(value));
    }
  }
  Json root = Json::object();
  root["format"] = kFormat;
  root["ints"] = std::move(ints);
  root["floats"] = std::move(floats);
  root["strings"] = std::move(strings);
  text = DumpJson(root, 2);
  text += '\n';
  path = FolderLocked() / kFileName;
  // Taken under the same lock as the text, so the number identifies exactly the contents written.
  generation = _generation;
  return true;
}

void Preferences::CollectForGroup(std::vector<WriteGroup::File>& files) {
  std::string text;
  fs::path path;
  Access access(*this, false);
  if (!SnapshotLocked(text, path, _groupGeneration)) return;
  files.push_back({std::move(path), Bytes(text.begin(), text.end())});
}

void Preferences::GroupDone(bool written) {
  std::lock_guard lock(_mutex);
  // If the snapshot was taken at 7 and a Put has since made it 8, the store stays dirty and the
  // newer value is left for another save.
  if (written && _generation == _groupGeneration) _dirty = false;
}

bool Preferences::SaveNow() {
  // Held for the whole save, so two saves cannot overlap and put an older snapshot over a newer
  // one. The store's mutex is taken after it and only for the snapshot and the final check, which
  // lets other threads read and change values during the disk write.
  std::lock_guard saveLock(_saveMutex);
  std::string text;
  fs::path path;
  std::uint64_t generation = 0;
  {
    Access access(*this, false);
    if (!SnapshotLocked(text, path, generation)) return true;
  }

  std::string error;
  if (!FileSystem::WriteFileAtomic(path, text, &error)) {
    Log::Error("Preferences: save failed, the previous file is kept: " + error);
    // The dirty flag is left set, so a later Save tries again.
    return false;
  }
  std::lock_guard lock(_mutex);
  if (_generation == generation) _dirty = false;
  return true;
}

}  // namespace engine
