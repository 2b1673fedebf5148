#pragma once
// What a document store keeps: JSON objects addressed by collection and id. A backend's
// calls are synchronous and thread-safe; FirebaseFirestore runs them on workers.
// Failures throw FirestoreException.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/Json.h"
#include "platform/cloud/FirestoreException.h"

namespace platform::firebase {

struct DocumentSnapshot {
  std::string id;
  bool exists = false;
  engine::Json data = engine::Json::object();  // the fields; empty when the document does not exist
};

enum class SetOptions { Overwrite, MergeAll };

// where-equal (optional) + order-by descending + limit.
struct DocumentQuery {
  std::string collection;
  std::string whereField;       // empty: no filter
  engine::Json whereValue;      // a string or a number
  std::string orderByField;     // empty: by id
  bool descending = true;
  int limit = 0;                // 0: no limit
};

class IDocumentBackend {
 public:
  virtual ~IDocumentBackend() = default;
  virtual DocumentSnapshot Get(const std::string& collection, const std::string& document) = 0;
  virtual void Set(const std::string& collection, const std::string& document, const engine::Json& data,
                   SetOptions options) = 0;
  // Fails when the document does not exist.
  virtual void Update(const std::string& collection, const std::string& document, const engine::Json& fields) = 0;
  virtual std::string Add(const std::string& collection, const engine::Json& data) = 0;
  virtual std::vector<DocumentSnapshot> GetCollection(const std::string& collection) = 0;
  virtual std::vector<DocumentSnapshot> RunQuery(const DocumentQuery& query) = 0;
  // Answered on this machine (a file, a loopback server): the game's frames may wait for it.
  virtual bool AnswersLocally() const { return true; }
};

// Names a store accepts for collections, documents and fields: 1 to 128 of [A-Za-z0-9_-].
bool IsValidDocumentName(std::string_view name);
// Throws FirestoreException unless `data` is an object with valid field names.
void CheckDocumentData(const engine::Json& data);

}  // namespace platform::firebase
