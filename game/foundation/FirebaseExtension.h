#pragma once
// The game's gate to crash reporting. Off until Enable, called once the cloud services
// are ready: until then error reports are held (the newest kMaxPendingReports) and log
// lines and custom keys are dropped. Enable delivers the held reports in order.
// Main thread, except where noted.
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/ExceptionInfo.h"

namespace game {

struct RecordException {
  engine::ExceptionInfo e;
  std::string log;
};

class FirebaseExtension {
 public:
  static constexpr std::size_t kMaxPendingReports = 64;

  // On: the error's full description and `error` (when not empty) as error lines, `error` as a
  // crash-report log line, then a non-fatal report. Off: held. A null error is ignored.
  static void LogException(std::exception_ptr exception, std::string_view error = {});
  static void LogException(const std::exception& exception, std::string_view error = {});
  static void LogMessage(std::string_view message);
  static void SetCustomData(std::string_view key, std::string_view value);

  static void Enable();
  static bool IsEnable();

  // Treats uncaught errors as fatal, sets the custom keys "level" and "coin", delivers the held reports.
  static void InitCrashlytics(int level, int coin);
  static void LogCurrentRecordExceptions();

  // The signed-in user's id, remembered once found; nullopt while off or with nobody signed in.
  static std::optional<std::string> CurrentAuthUserID();

  // Fetches the installation token (any thread). On success it is stored and `callback` runs, both
  // on the main thread; on failure or cancellation nothing happens. The token is never logged.
  static void InitFirebaseABID(std::function<void()> callback);
  static std::string FirebaseABTestID();

  // Generic document calls over the store's default instance. Unlike FirebaseFireStoreUtil, a
  // missing document is a failure ("no document exist"). Every completion is handed to the main
  // thread, the "Async" forms included, so callers never touch game state from a worker.
  using Document = nlohmann::ordered_json;
  using DocumentAction = std::function<void(const Document&)>;
  using FailAction = std::function<void(const std::string&)>;
  static void FireStore_SetDocument(const std::string& collection, const Document& data);
  static void FireStore_SetData(const std::string& collection, const std::string& document, const Document& data,
                                bool mergeAll);
  static void FireStore_UpdateData(const std::string& collection, const std::string& document, const Document& fields);
  static void FireStore_UpdateData(const std::string& collection, const std::string& document,
                                   const std::string& field, const Document& value);
  static void FireStore_GetDocumentData(const std::string& collection, const std::string& document,
                                        DocumentAction success, FailAction fail);
  static void FireStore_GetDocumentDataAsync(const std::string& collection, const std::string& document,
                                             DocumentAction success, FailAction fail) {
    FireStore_GetDocumentData(collection, document, std::move(success), std::move(fail));
  }
  // T provides `static std::optional<T> FromDocument(const Document&)`.
  template <class T>
  static void FireStore_GetDocumentData(const std::string& collection, const std::string& document,
                                        std::function<void(const T&)> success, FailAction fail) {
    if (!success) return;
    FireStore_GetDocumentData(collection, document, [success, fail](const Document& data) {
      auto value = T::FromDocument(data);
      if (value) success(*value);
      else if (fail) fail("conver to is null");
    }, fail);
  }
  template <class T>
  static void FireStore_GetDocumentDataAsync(const std::string& collection, const std::string& document,
                                             std::function<void(const T&)> success, FailAction fail) {
    FireStore_GetDocumentData<T>(collection, document, std::move(success), std::move(fail));
  }
  // Every document of the collection in the store's order; one that does not convert is skipped.
  template <class T>
  static void FireStore_GetCollections(const std::string& collection, std::function<void(std::vector<T>)> success,
                                       FailAction fail) {
    GetCollection(collection, [success](const auto& documents) {
      std::vector<T> list;
      for (const auto& data : documents)
        if (auto value = T::FromDocument(data)) list.push_back(std::move(*value));
      if (success) success(std::move(list));
    }, std::move(fail));
  }
  template <class T>
  static void FireStore_GetCollectionsAsync(const std::string& collection,
                                            std::function<void(std::vector<T>)> success, FailAction fail) {
    FireStore_GetCollections<T>(collection, std::move(success), std::move(fail));
  }

  static std::size_t PendingCount();
  static std::size_t DroppedCount();
  // Back to the state at process start (tests).
  static void Reset();

 private:
  static void Hold(RecordException record);
  static void GetCollection(const std::string& collection, std::function<void(const std::vector<Document>&)> success,
                            FailAction fail);
};

}  // namespace game
