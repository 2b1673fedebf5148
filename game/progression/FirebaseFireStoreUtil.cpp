/*
 * Turns the document store's asynchronous tasks into callbacks. A typed read supplies a converter
 * to Read, which starts the request and, on success, gets back a none flag for the log and a
 * deferred call that delivers the value. Failed reads pass an error text to the failure callback,
 * while a write reports a bool if a callback was given.
 */
#include "game/progression/FirebaseFireStoreUtil.h"

#include <utility>

#include "engine/core/Async.h"

namespace game {

namespace fb = platform::firebase;

// Cancellation is tested first and wins over an exception. With neither, the text is empty, so a
// failure callback must accept an empty string.
std::string FirebaseFireStoreUtil::FailureText(std::exception_ptr error, bool canceled) {
  if (canceled) return "canceled";
  if (!error) return {};
  return engine::DescribeException(error);
}

void FirebaseFireStoreUtil::Read(const std::string& collection, const std::string& document, const char* typeName,
                                 Convert convert, FailCallBack failCallBack) {
  const std::string collectLine = "Collect:" + collection + ",Document:" + document;
  SPOTDIFF_LOG_WARNING(kReadTag, collectLine);
  try {
    // The completion can run after Read has returned, so it captures copies, including typeName as
    // a std::string, and the task itself to read the result from.
    auto task = fb::FirebaseFirestore::DefaultInstance().GetDocumentAsync(collection, document);
    // Registered on the main thread, so the completion is handled there.
    task.OnCompleted([task, convert = std::move(convert), failCallBack = std::move(failCallBack), collectLine,
                      name = std::string(typeName)] {
      if (!task.IsSucceeded()) {
        const std::string text = FailureText(task.Exception(), task.IsCanceled());
        GameLog::LogError(text);
        if (failCallBack) failCallBack(text);
      } else {
        const fb::DocumentSnapshot& snapshot = task.Result();
        // Conversion and delivery are separate so that the outcome is logged before the caller's
        // success code runs.
        auto [isNone, deliver] = convert(snapshot);
        SPOTDIFF_LOG_WARNING(kReadTag, detail::GameLogCore::Format("DocumentSnapshot:{0} => {1},Document:{2}",
                                                                    {name, isNone ? "True" : "False", snapshot.id}));
        deliver();
      }
      SPOTDIFF_LOG_WARNING(kReadTag, collectLine);
    });
  } catch (const std::exception& e) {
    // If starting the request throws, failCallBack has not been moved yet and the caller still
    // hears of it.
    GameLog::LogError(e.what());
    if (failCallBack) failCallBack(e.what());
  }
}

void FirebaseFireStoreUtil::FireStore_SetData(const std::string& collection, const std::string& document,
                                              engine::Json data, fb::SetOptions options, SetCallBack callBack) {
  auto task = fb::FirebaseFirestore::DefaultInstance().SetAsync(collection, document, std::move(data), options);
  // Without a callback no completion is registered, so the write's outcome is not logged here
  // either.
  if (!callBack) return;
  task.OnCompleted([task, callBack = std::move(callBack)] {
    if (task.IsCanceled()) {
      callBack(false);
      return;
    }
    if (task.IsFaulted()) GameLog::LogError("FireStore_SetData: " + FailureText(task.Exception(), false));
    callBack(task.IsSucceeded());
  });
}

void FirebaseFireStoreUtil::FireStore_UpdateData(const std::string& collection, const std::string& document,
                                                 const std::string& field, engine::Json value) {
  // Wraps the single field as an object for the other overload: field "a" with value 3 becomes
  // {"a": 3}.
  engine::Json fields = engine::Json::object();
  fields[field] = std::move(value);
  FireStore_UpdateData(collection, document, std::move(fields));
}

void FirebaseFireStoreUtil::FireStore_UpdateData(const std::string& collection, const std::string& document,
                                                 engine::Json fields) {
  (void)fb::FirebaseFirestore::DefaultInstance().UpdateAsync(collection, document, std::move(fields));
}

}  // namespace game
