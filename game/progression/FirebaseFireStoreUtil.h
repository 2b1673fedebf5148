#pragma once
// The player record manager's front end over the document store's default instance. Reads
// and writes complete on the main thread. A missing document is not a failure here: the
// success action gets none.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/storage/Json.h"
#include "game/foundation/GameLog.h"
#include "platform/firestore/FirebaseFirestore.h"

namespace game {

class FirebaseFireStoreUtil {
 public:
  using SetCallBack = std::function<void(bool)>;
  using FailCallBack = std::function<void(const std::string&)>;
  static constexpr const char* kReadTag = "【资源读取】";

  // callBack(false) when canceled, else true when the write did not fail; on the main thread.
  static void FireStore_SetData(const std::string& collection, const std::string& document, engine::Json data,
                                platform::firebase::SetOptions options, SetCallBack callBack = {});
  static void FireStore_UpdateData(const std::string& collection, const std::string& document,
                                   const std::string& field, engine::Json value);
  static void FireStore_UpdateData(const std::string& collection, const std::string& document, engine::Json fields);

  // T provides `static std::optional<T> FromDocument(const engine::Json&)`.
  template <class T>
  static void GetDocumentData(const std::string& collection, const std::string& document,
                              std::function<void(std::optional<T>)> successCallBack, FailCallBack failCallBack,
                              const char* typeName = "T") {
    Read(collection, document, typeName, [successCallBack](const platform::firebase::DocumentSnapshot& snapshot) {
      std::optional<T> value;
      if (snapshot.exists) value = T::FromDocument(snapshot.data);
      return std::make_pair(!value.has_value(), [successCallBack, value] { if (successCallBack) successCallBack(value); });
    }, std::move(failCallBack));
  }
  // Same contract; the handling is posted to the main loop.
  template <class T>
  static void GetDocumentDataAsync(const std::string& collection, const std::string& document,
                                   std::function<void(std::optional<T>)> successCallBack, FailCallBack failCallBack,
                                   const char* typeName = "T") {
    GetDocumentData<T>(collection, document, std::move(successCallBack), std::move(failCallBack), typeName);
  }

  // The text of a failed or canceled task's failure.
  static std::string FailureText(std::exception_ptr error, bool canceled);

 private:
  // convert: (is none, the success call).
  using Convert = std::function<std::pair<bool, std::function<void()>>(const platform::firebase::DocumentSnapshot&)>;
  static void Read(const std::string& collection, const std::string& document, const char* typeName, Convert convert,
                   FailCallBack failCallBack);
};

}  // namespace game
