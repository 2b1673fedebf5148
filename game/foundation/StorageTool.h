#pragma once
// Whole records kept on the device, one file per record class:
// "<persistent folder>/<ClassName>_RELEASE.data", holding one binary record stream.
//
// A save takes a snapshot of the record on the calling thread (a copy of its values, so
// later changes cannot tear it and the caller pays only the copy), then a worker encodes
// and writes it under the store's one lock, through a temporary file renamed over the old
// one: a crash or a full disk leaves the previous record. Saves are written in the order
// they were made; a save that a newer one of the same file overtakes in the queue is
// skipped. A load reads the file on the caller's thread, or a save of it still in flight.
//
// A file that cannot be used (unreadable, damaged, another class, not a regular file inside
// the folder) loads as false with an error line, and is first kept beside itself as
// "<name>.corrupt-<UTC time>", since its owner then saves a fresh record over it. Members
// that differ from the class's fields are logged by name. Temporaries left by a killed save
// are removed by Init.
//
// Only record classes that describe themselves (RecordSchema) can be saved or
// loaded, and a file is only read into the class asked for.
//
// The store is a member of the engine's WriteGroup: while a group is open the worker's writes
// wait, and the group's commit writes the queued saves together with the other stores' changes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/FileSystem.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/NrbfDocument.h"
#include "game/foundation/RecordSchema.h"

namespace game {

class StorageTool {
 public:
  static constexpr const char* FileTag = "_RELEASE";
  static constexpr const char* kSaveFailedTag = "【保存文件到本地失败】";
  static constexpr const char* kLoadTag = "【StorageTool】";
  static constexpr const char* kLoadFailedTag = "【本地读取数据异常】:";
  // Larger record files are refused unread.
  static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{16} << 20;

  // Fixes the folder of the record files: the persistent data folder. The engine runs it after
  // the first scene has loaded; until then the first use runs it.
  static void Init();
  static std::filesystem::path BasePath();

  template <StoredRecord T>
  static void SaveClassToLocal(const T& model) {
    const auto& schema = RecordSchema<T>::Get();
    std::optional<std::filesystem::path> path = PathFor(schema.ClassName());
    if (!path) return;
    std::shared_ptr<const T> snapshot;
    try {
      snapshot = std::make_shared<const T>(model);
    } catch (const std::exception& e) {
      GameLog::LogError(kSaveFailedTag, e.what());
      return;
    }
    QueueWrite(std::move(*path), [snapshot] {
      NrbfDocument doc;
      doc.rootId = RecordSchema<T>::Get().AddTo(doc, *snapshot);
      return Encode(doc);
    });
  }

  // True when the file existed and was read into `model`; otherwise `model` is unchanged.
  template <StoredRecord T>
  static bool LoadClassFromLocal(T& model) {
    std::optional<std::filesystem::path> path = PathFor(RecordSchema<T>::Get().ClassName());
    if (!path) return false;
    std::optional<NrbfDocument> doc = LoadDocument(*path);
    if (!doc) return false;
    if (BindRoot(*doc, model)) return true;
    KeepRejected(*path, false);
    return false;
  }

  // The reading half of a load, for bytes at hand: false (with the load's error line) when they
  // do not hold a record of class T.
  template <StoredRecord T>
  static bool ReadClassFromBytes(std::span<const std::uint8_t> bytes, T& model) {
    std::optional<NrbfDocument> doc = Decode(bytes);
    return doc && BindRoot(*doc, model);
  }

  // A text stored as a stream under a record name.
  static void SaveFileToLocal(std::string_view name, std::string_view data);
  // False when the file is missing or unreadable (logged); otherwise the root object's text form:
  // a stored text itself, or a record's class name.
  static bool LoadFileFromLocal(std::string_view name, std::string& model);
  static bool FileExtsts(std::string_view name);

  template <StoredRecord T>
  static void DeleteLocal(const T&) {
    DeleteNamed(RecordSchema<T>::Get().ClassName());
  }
  // Deletes the file named after the full class name of T.
  template <class T>
  static void ClearLocalData() {
    DeleteNamed(TypeNames::FullNameOf<T>());
  }

  // Encodes a snapshot taken by a save; runs on the worker, or on a load that finds the save in flight.
  using Encoder = std::function<engine::Bytes()>;

  // Saves queued and not yet written.
  static std::size_t PendingWriteCount();

  // The record files kept aside as damaged in this run (file names), so the player can be told;
  // an owner that finds numbers in a readable record out of range reports it too. Taking empties it.
  static void ReportDamaged(std::string fileName);
  static std::vector<std::string> TakeDamaged();

 private:
  static std::optional<std::filesystem::path> PathFor(std::string_view recordName);
  static engine::Bytes Encode(const NrbfDocument& doc);
  static void QueueWrite(std::filesystem::path path, Encoder encode);
  // Keeps a file that could not be used beside itself and logs where it went.
  static void KeepRejected(const std::filesystem::path& path, bool move);
  static void WriteNext();
  static void WriteQueued();
  // The stream of the file (or of a save still in flight); nullopt when missing (silent) or bad (logged).
  static std::optional<NrbfDocument> LoadDocument(const std::filesystem::path& path);
  static std::optional<NrbfDocument> Decode(std::span<const std::uint8_t> bytes);

  template <StoredRecord T>
  static bool BindRoot(const NrbfDocument& doc, T& model) {
    const auto& schema = RecordSchema<T>::Get();
    try {
      const NrbfNode* root = doc.Find(doc.rootId);
      if (!root || root->kind != NrbfNode::Kind::Class || root->className != schema.ClassName()) {
        throw RecordReadError("the file holds " +
                              (root && root->kind == NrbfNode::Kind::Class ? root->className : std::string("no record")) +
                              ", not " + schema.ClassName());
      }
      T loaded = model;
      std::set<std::string> mismatches;
      try {
        schema.ReadNode(record_detail::ReadContext{doc, 0, &mismatches}, *root, loaded);
      } catch (...) {
        for (const auto& line : mismatches) SPOTDIFF_LOG_WARNING(kLoadTag, line);
        throw;
      }
      for (const auto& line : mismatches) SPOTDIFF_LOG_WARNING(kLoadTag, line);
      model = std::move(loaded);
      return true;
    } catch (const std::exception& e) {
      GameLog::LogError(kLoadFailedTag, e.what());
      return false;
    }
  }
  static void DeleteNamed(std::string_view recordName);
};

}  // namespace game
