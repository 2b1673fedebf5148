#pragma once
// The engine's key-value preferences: small typed values that survive restarts, kept
// in memory and written to one file in the persistent data folder by Save().
//
// A key holds one value of one type; setting another type replaces it. A getter
// whose key is missing or holds another type answers its default. The file is read
// on first use (or by Load); a file that cannot be read or parsed (or is no regular file
// inside the folder) is logged once, moved aside to "preferences.json.corrupt-<UTC time>"
// (the newest few such copies are kept), and the store starts empty. Temporaries of saves
// that a killed process left behind are removed at that first read.
//
// Changes are written shortly after they settle: the engine asks SaveWhenSettled each frame
// and saves on a worker, and saves at pause and at quit.
//
// Thread-safe: the main thread and workers may use the same store.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/storage/WriteGroup.h"

namespace engine {

enum class PrefType { Int, Float, String };

class Preferences {
 public:
  static constexpr const char* kFileName = "preferences.json";
  static constexpr std::size_t kKeptCorruptCopies = 3;
  // A save follows the last change by this much frame time, or the first unsaved one by the longer.
  static constexpr double kSaveQuietSeconds = 0.5;
  static constexpr double kSaveMaxDelaySeconds = 3.0;

  // `folder` empty: the persistent data folder, resolved at first use.
  explicit Preferences(std::filesystem::path folder = {});
  ~Preferences();  // unsaved changes are dropped; the owner calls Save at quit
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // The process-wide store.
  static Preferences& Instance();

  // Reads the file of `folder` now, dropping everything in memory (unsaved changes too).
  // False when a file was there but unusable (logged, set aside, the store starts empty).
  bool Load(std::filesystem::path folder = {});
  // Forgets everything in memory, unsaved changes included, and reads `folder` lazily again.
  void Reset(std::filesystem::path folder = {});

  int GetInt(std::string_view key, int defaultValue = 0);
  float GetFloat(std::string_view key, float defaultValue = 0.0f);
  std::string GetString(std::string_view key, std::string_view defaultValue = {});
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key);
  std::optional<PrefType> TypeOf(std::string_view key);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  std::vector<std::string> Keys();

  // Writes the store when it has unsaved changes, atomically: a failed or interrupted
  // save leaves the previous file readable. False (and one error line) on failure;
  // the changes stay pending for the next Save. The process-wide store is a member of the
  // WriteGroup: its saves wait for an open group, and inside one on this thread the group's
  // commit writes it.
  bool Save();
  bool IsDirty();
  // The debounce: true when the unsaved changes have been quiet for `quietSeconds` of the frame
  // clock `now` (or unsaved for `maxDelaySeconds`), i.e. when the caller should Save now.
  bool SaveWhenSettled(double now, double quietSeconds = kSaveQuietSeconds,
                       double maxDelaySeconds = kSaveMaxDelaySeconds);
  std::filesystem::path FilePath();

 private:
  using Value = std::variant<int, float, std::string>;
  class Access;

  void LoadLocked(std::string& error);
  bool SaveNow();
  // The file's text when there are unsaved changes; false when there are none.
  bool SnapshotLocked(std::string& text, std::filesystem::path& path, std::uint64_t& generation);
  void CollectForGroup(std::vector<WriteGroup::File>& files);
  void GroupDone(bool written);
  std::filesystem::path FolderLocked();
  void Put(std::string_view key, Value value);

  std::mutex _mutex;
  std::mutex _saveMutex;  // one save at a time, so an older snapshot never lands after a newer one
  std::filesystem::path _folder;
  std::filesystem::path _resolvedFolder;
  std::map<std::string, Value, std::less<>> _values;
  bool _loaded = false;
  bool _dirty = false;
  std::uint64_t _generation = 0;  // bumped by every change
  std::uint64_t _seenGeneration = 0;
  std::uint64_t _handedOverGeneration = 0;
  double _lastChange = 0;
  std::optional<double> _dirtySince;
  bool _inWriteGroup = false;
  std::uint64_t _groupGeneration = 0;  // what the group's commit is writing
};

}  // namespace engine
