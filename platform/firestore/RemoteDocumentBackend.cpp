/*
 * Maps each store operation to one HTTP request and turns the JSON answer back into snapshots.
 * Names and data that go into a path or a write are checked first, so bad input throws without a
 * round trip. Call is the single way out: it sends, sorts out the status and parses, and
 * ToSnapshot and ToSnapshots then check the shape of what came back. The object keeps no state
 * besides the shared connection.
 */
#include "platform/firestore/RemoteDocumentBackend.h"

#include "engine/net/WebRequest.h"

namespace platform::firebase {

namespace {

void CheckNames(const std::string& collection, const std::string& document) {
  if (!IsValidDocumentName(collection)) throw FirestoreException("invalid collection name");
  if (!IsValidDocumentName(document)) throw FirestoreException("invalid document id");
}

// The names need no URL escaping because CheckNames has limited them to letters, digits, _ and -;
// call it first.
std::string DocumentPath(const std::string& collection, const std::string& document) {
  return "/v1/documents/" + collection + "/" + document;
}

// Both id and fields must be present with the right type, otherwise this throws instead of passing
// on a half-filled snapshot.
DocumentSnapshot ToSnapshot(const engine::Json& entry) {
  if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string() || !entry.contains("fields") ||
      !entry["fields"].is_object()) {
    throw FirestoreException("the cloud server answered a malformed document");
  }
  DocumentSnapshot snapshot;
  snapshot.id = entry["id"].get<std::string>();
  snapshot.exists = true;
  snapshot.data = entry["fields"];
  return snapshot;
}

std::vector<DocumentSnapshot> ToSnapshots(const engine::Json& answer) {
  if (!answer.is_object() || !answer.contains("documents") || !answer["documents"].is_array()) {
    throw FirestoreException("the cloud server answered a malformed list");
  }
  std::vector<DocumentSnapshot> result;
  result.reserve(answer["documents"].size());
  // Server order is kept, and one malformed entry fails the whole list.
  for (const auto& entry : answer["documents"]) result.push_back(ToSnapshot(entry));
  return result;
}

}  // namespace

RemoteDocumentBackend::RemoteDocumentBackend(std::shared_ptr<CloudConnection> connection)
    : _connection(std::move(connection)) {}

// A null body is sent as an empty string. With missingIsNull a 404 returns JSON null; without it a
// 404 throws like other refusals.
engine::Json RemoteDocumentBackend::Call(const std::string& method, const std::string& path, const engine::Json* body,
                                         bool missingIsNull) {
  const CloudResponse response = _connection->Send(method, path, body ? body->dump() : std::string());
  if (missingIsNull && response.status == 404) return nullptr;
  engine::Json answer = engine::ParseJsonOrDiscarded(response.body);
  // Only 200 counts as success, so even 201 or 204 throws. This comes before the check for valid
  // JSON, so a plain-text error page is still reported by its status.
  if (response.status != 200) {
    std::string message;
    // Each level is tested before it is read, so an unexpected error body only costs the message.
    // The text looks like "cloud server refused GET /v1/documents/a/b: 500 busy", or ends after
    // 500 when there is no message.
    if (!answer.is_discarded() && answer.is_object() && answer.contains("error") && answer["error"].is_object() &&
        answer["error"].contains("message") && answer["error"]["message"].is_string()) {
      message = answer["error"]["message"].get<std::string>();
    }
    throw FirestoreException("cloud server refused " + method + " " + path + ": " + std::to_string(response.status) +
                             (message.empty() ? std::string() : " " + message));
  }
  if (answer.is_discarded()) throw FirestoreException("the cloud server answered no JSON");
  return answer;
}

DocumentSnapshot RemoteDocumentBackend::Get(const std::string& collection, const std::string& document) {
  CheckNames(collection, document);
  engine::Json answer = Call("GET", DocumentPath(collection, document), nullptr, true);
  // Null stands for the 404 let through by Call. The snapshot then keeps its defaults, exists
  // false and empty data, and carries the requested id.
  if (answer.is_null()) {
    DocumentSnapshot missing;
    missing.id = document;
    return missing;
  }
  return ToSnapshot(answer);
}

void RemoteDocumentBackend::Set(const std::string& collection, const std::string& document, const engine::Json& data,
                                SetOptions options) {
  CheckNames(collection, document);
  CheckDocumentData(data);
  const engine::Json body = {{"fields", data}};
  // The three writes to a known document share one PATCH path, and the mode tells the server which
  // is meant: merge or overwrite here, update in Update.
  Call("PATCH", DocumentPath(collection, document) + (options == SetOptions::MergeAll ? "?mode=merge" : "?mode=overwrite"),
       &body);
}

void RemoteDocumentBackend::Update(const std::string& collection, const std::string& document,
                                   const engine::Json& fields) {
  CheckNames(collection, document);
  CheckDocumentData(fields);
  const engine::Json body = {{"fields", fields}};
  Call("PATCH", DocumentPath(collection, document) + "?mode=update", &body);
}

// The id comes from the server's answer, so only the collection is checked beforehand.
std::string RemoteDocumentBackend::Add(const std::string& collection, const engine::Json& data) {
  if (!IsValidDocumentName(collection)) throw FirestoreException("invalid collection name");
  CheckDocumentData(data);
  const engine::Json body = {{"fields", data}};
  engine::Json answer = Call("POST", "/v1/documents/" + collection, &body);
  // contains is false for an answer that isn't an object, so this also covers arrays and plain
  // values.
  if (!answer.contains("id") || !answer["id"].is_string()) throw FirestoreException("the cloud server gave no id");
  return answer["id"].get<std::string>();
}

std::vector<DocumentSnapshot> RemoteDocumentBackend::GetCollection(const std::string& collection) {
  if (!IsValidDocumentName(collection)) throw FirestoreException("invalid collection name");
  return ToSnapshots(Call("GET", "/v1/documents/" + collection, nullptr));
}

std::vector<DocumentSnapshot> RemoteDocumentBackend::RunQuery(const DocumentQuery& query) {
  engine::Json body = {{"from", query.collection}};
  // The where part is left out entirely when there is no filter.
  if (!query.whereField.empty()) body["where"] = {{"field", query.whereField}, {"equals", query.whereValue}};
  // An empty field orders by document id.
  body["orderBy"] = {{"field", query.orderByField}, {"direction", query.descending ? "DESCENDING" : "ASCENDING"}};
  // A limit of 0 means no limit, so it is not sent.
  if (query.limit > 0) body["limit"] = query.limit;
  return ToSnapshots(Call("POST", "/v1/documents:runQuery", &body));
}

// Decided by the connection's address: a server on this machine makes FirebaseFirestore register
// the request as awaited work, another host doesn't.
bool RemoteDocumentBackend::AnswersLocally() const { return engine::WebRequest::IsLocalAddress(_connection->BaseUrl()); }

}  // namespace platform::firebase
