// The document-store half of FirebaseExtension.
#include <exception>
#include <utility>

#include "engine/core/Async.h"
#include "engine/storage/Json.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"
#include "platform/firestore/FirebaseFirestore.h"

namespace game {

namespace fb = platform::firebase;

namespace {

// Cancellation is tested first, so a canceled task reads "canceled" even if it also carries an
// exception. With neither, the text is empty.
std::string FailureOf(std::exception_ptr error, bool canceled) {
  if (canceled) return "canceled";
  if (!error) return {};
  return engine::DescribeException(error);
}

// The error is logged even when the caller passed no fail callback, and logged before the callback
// runs.
void Failed(const FirebaseExtension::FailAction& fail, const std::string& text) {
  GameLog::LogError("[FirebaseExtension]", text);
  if (fail) fail(text);
}

}  // namespace

// The returned task is dropped here and in the other writes below, so the caller gets no word of
// the outcome.
void FirebaseExtension::FireStore_SetDocument(const std::string& collection, const Document& data) {
  (void)fb::FirebaseFirestore::DefaultInstance().AddAsync(collection, data);
}

void FirebaseExtension::FireStore_SetData(const std::string& collection, const std::string& document,
                                          const Document& data, bool mergeAll) {
  (void)fb::FirebaseFirestore::DefaultInstance().SetAsync(
      collection, document, data, mergeAll ? fb::SetOptions::MergeAll : fb::SetOptions::Overwrite);
}

void FirebaseExtension::FireStore_UpdateData(const std::string& collection, const std::string& document,
                                             const Document& fields) {
  (void)fb::FirebaseFirestore::DefaultInstance().UpdateAsync(collection, document, fields);
}

void FirebaseExtension::FireStore_UpdateData(const std::string& collection, const std::string& document,
                                             const std::string& field, const Document& value) {
  // Wraps the value in a one-field object so that the other overload does the update: field
  // "coins" with value 5 becomes {"coins": 5}.
  Document fields = Document::object();
  fields[field] = value;
  FireStore_UpdateData(collection, document, fields);
}

void FirebaseExtension::FireStore_GetDocumentData(const std::string& collection, const std::string& document,
                                                  DocumentAction success, FailAction fail) {
  // With nobody to receive the data no read is started, and fail is not called either.
  // GetCollection differs: it reads even with an empty success.
  if (!success) return;
  try {
    auto task = fb::FirebaseFirestore::DefaultInstance().GetDocumentAsync(collection, document);
    // The lambda holds its own copy of the task, because it asks that task for its state and
    // result after this method has returned.
    task.OnCompleted([task, success = std::move(success), fail = std::move(fail)] {
      if (!task.IsSucceeded()) return Failed(fail, FailureOf(task.Exception(), task.IsCanceled()));
      const fb::DocumentSnapshot& snapshot = task.Result();
      if (!snapshot.exists) {
        // The read itself worked, so a missing document goes to fail without an error in the log.
        if (fail) fail("no document exist");
        return;
      }
      success(snapshot.data);
    });
  } catch (const std::exception& e) {
    Failed(fail, e.what());
  }
}

void FirebaseExtension::GetCollection(const std::string& collection,
                                      std::function<void(const std::vector<Document>&)> success, FailAction fail) {
  try {
    auto task = fb::FirebaseFirestore::DefaultInstance().GetCollectionAsync(collection);
    task.OnCompleted([task, success = std::move(success), fail = std::move(fail)] {
      if (!task.IsSucceeded()) return Failed(fail, FailureOf(task.Exception(), task.IsCanceled()));
      std::vector<Document> documents;
      // Only the data of each snapshot is passed on. An empty collection ends in success with an
      // empty vector, not in fail.
      for (const auto& snapshot : task.Result()) documents.push_back(snapshot.data);
      if (success) success(documents);
    });
  } catch (const std::exception& e) {
    Failed(fail, e.what());
  }
}

}  // namespace game
