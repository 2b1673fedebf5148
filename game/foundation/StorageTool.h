#pragma once
// Whole records kept on the device, one file per record class:
// "<persistent folder>/<ClassName>_RELEASE.data", holding one binary record stream.
//
// A save turns the record into bytes on the calling thread (so later changes of the
// record cannot tear it), then writes them on a worker under the store's one lock,
// through a temporary file renamed over the old one: a crash or a full disk leaves
// the previous record. Saves are written in the order they were made; a save that a
// newer one of the same file overtakes in the queue is skipped. A load reads the
// file on the caller's thread, or the bytes of a save of it still in flight.
//
// Only record classes that describe themselves (RecordSchema) can be saved or
// loaded, and a file is only read into the class asked for.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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
  static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{64} << 20;

  // Fixes the folder of the record files: the persistent data folder. The engine runs it after
  // the first scene has loaded; until then the first use runs it.
  static void Init();
  static std::filesystem::path BasePath();

  template <StoredRecord T>
  static void SaveClassToLocal(const T& model) {
    const auto& schema = RecordSchema<T>::Get();
    std::optional<std::filesystem::path> path = PathFor(schema.ClassName());
    if (!path) return;
    engine::Bytes bytes;
    try {
      NrbfDocument doc;
      doc.rootId = schema.AddTo(doc, model);
      bytes = Encode(doc);
    } catch (const std::exception& e) {
      GameLog::LogError(kSaveFailedTag, e.what());
      return;
    }
    QueueWrite(std::move(*path), std::move(bytes));
  }

  // True when the file existed and was read into `model`; otherwise `model` is unchanged.
  template <StoredRecord T>
  static bool LoadClassFromLocal(T& model) {
    std::optional<std::filesystem::path> path = PathFor(RecordSchema<T>::Get().ClassName());
    if (!path) return false;
    std::optional<NrbfDocument> doc = LoadDocument(*path);
    return doc && BindRoot(*doc, model);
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

  // Saves queued and not yet written.
  static std::size_t PendingWriteCount();

 private:
  static std::optional<std::filesystem::path> PathFor(std::string_view recordName);
  static engine::Bytes Encode(const NrbfDocument& doc);
  static void QueueWrite(std::filesystem::path path, engine::Bytes bytes);
  static void WriteNext();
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
      schema.ReadNode(record_detail::ReadContext{doc, 0}, *root, loaded);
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
