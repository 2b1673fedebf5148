/*
 * Keeps JSON documents as text rows in one SQLite table keyed by collection and id. The public
 * calls validate names and data, then take the mutex, and Read and Write rely on it being held.
 * Calls that write open a transaction and must reach Commit for the change to count. GetCollection
 * and Add go through RunQuery and Set, which lock for themselves, so neither may hold the
 * non-recursive mutex when calling them.
 */
#include "platform/firestore/EmbeddedDocumentBackend.h"

#include <random>

#include "platform/sqlite/SqliteDatabase.h"

namespace platform::firebase {

using sqlite::SqliteDatabase;
using sqlite::SqliteStatement;

namespace {

// Expressions the indexes are built on; a query names them in exactly this text to use them.
constexpr const char* kLevelExpr = "json_extract(data,'$._level')";
// Must stay the same text as in the CREATE INDEX statements of the constructor; with another
// spelling the queries still answer, but without the index.
constexpr const char* kCountryExpr = "json_extract(data,'$._country')";

// The quotes make SQLite take the whole name as one key, so a-b becomes $."a-b". No escaping is
// needed because RunQuery accepts only valid names, which can't hold a quote.
std::string FieldPath(const std::string& field) { return "$.\"" + field + "\""; }

// The bound type decides the match, since SQLite doesn't treat the text '5' as equal to the
// integer 5.
void BindValue(SqliteStatement& statement, int index, const engine::Json& value) {
  if (value.is_string()) {
    statement.Bind(index, value.get<std::string>());
  } else if (value.is_boolean()) {
    // json_extract yields 1 or 0 for JSON true and false, so a boolean has to be bound as an
    // integer to match.
    statement.Bind(index, static_cast<std::int64_t>(value.get<bool>() ? 1 : 0));
  } else if (value.is_number_integer()) {
    statement.Bind(index, value.get<std::int64_t>());
  } else {
    // Null, fractions, arrays and objects end up here, so such a query fails instead of returning
    // an empty result.
    throw FirestoreException("a query compares with a string, a boolean or an integer");
  }
}

std::string NewDocumentId() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // One generator per thread, so ids can be made without taking the store's mutex.
  thread_local std::mt19937_64 random{std::random_device{}()};
  // The range is inclusive and sizeof counts the terminating zero: 62 characters give sizeof 63,
  // and 63 - 2 = 61 is the last usable index.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof(kAlphabet)) - 2);
  std::string id(20, 'A');
  for (char& c : id) c = kAlphabet[pick(random)];
  return id;
}

// Text that doesn't parse and JSON that isn't an object both throw, so callers can treat the
// result as a set of fields.
engine::Json ParseStored(const std::string& text) {
  engine::Json data = engine::ParseJsonOrDiscarded(text);
  if (data.is_discarded() || !data.is_object()) throw FirestoreException("stored document is not an object");
  return data;
}

void CheckNames(const std::string& collection, const std::string& document) {
  if (!IsValidDocumentName(collection)) throw FirestoreException("invalid collection name");
  if (!IsValidDocumentName(document)) throw FirestoreException("invalid document id");
}

}  // namespace

bool IsValidDocumentName(std::string_view name) {
  if (name.empty() || name.size() > 128) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Only top-level keys are checked; keys inside nested objects pass as they are. An empty object is
// valid.
void CheckDocumentData(const engine::Json& data) {
  if (!data.is_object()) throw FirestoreException("document data must be an object");
  for (const auto& [key, value] : data.items()) {
    if (!IsValidDocumentName(key)) throw FirestoreException("invalid field name");
  }
}

EmbeddedDocumentBackend::EmbeddedDocumentBackend(const std::filesystem::path& file)
    : _db(SqliteDatabase::OpenOrRebuild(file, "every document it held")) {
  _db->ExecFixed(
      "CREATE TABLE IF NOT EXISTS documents(collection TEXT NOT NULL, id TEXT NOT NULL, data TEXT NOT NULL,"
      " PRIMARY KEY(collection, id)) WITHOUT ROWID");
  // Both indexes start with the collection because every query fixes it first. In the second,
  // country comes before level, so a query for one country reads its rows already ordered by
  // level.
  _db->ExecFixed("CREATE INDEX IF NOT EXISTS documents_level ON documents(collection, json_extract(data,'$._level'))");
  _db->ExecFixed(
      "CREATE INDEX IF NOT EXISTS documents_country_level ON documents(collection,"
      " json_extract(data,'$._country'), json_extract(data,'$._level'))");
}

// Defined here because the header only forward-declares SqliteDatabase, and destroying the
// unique_ptr needs the complete type.
EmbeddedDocumentBackend::~EmbeddedDocumentBackend() = default;

// Returns nullopt when there is no row, which is different from a stored empty object. Expects the
// caller to hold the mutex.
std::optional<engine::Json> EmbeddedDocumentBackend::Read(const std::string& collection, const std::string& document) {
  auto statement = _db->Prepare("SELECT data FROM documents WHERE collection = ?1 AND id = ?2");
  statement.Bind(1, collection).Bind(2, document);
  if (!statement.Step()) return std::nullopt;
  return ParseStored(statement.ColumnText(0));
}

void EmbeddedDocumentBackend::Write(const std::string& collection, const std::string& document,
                                    const engine::Json& data) {
  // Replaces the whole row when the key exists, so merging has to be done before this call.
  auto statement = _db->Prepare("INSERT OR REPLACE INTO documents(collection, id, data) VALUES(?1, ?2, ?3)");
  statement.Bind(1, collection).Bind(2, document).Bind(3, data.dump());
  statement.Step();
}

DocumentSnapshot EmbeddedDocumentBackend::Get(const std::string& collection, const std::string& document) {
  CheckNames(collection, document);
  std::lock_guard lock(_mutex);
  DocumentSnapshot snapshot;
  snapshot.id = document;
  if (auto data = Read(collection, document)) {
    snapshot.exists = true;
    snapshot.data = std::move(*data);
  }
  return snapshot;
}

void EmbeddedDocumentBackend::Set(const std::string& collection, const std::string& document,
                                  const engine::Json& data, SetOptions options) {
  CheckNames(collection, document);
  CheckDocumentData(data);
  std::lock_guard lock(_mutex);
  // The transaction covers the read and the write, so a merge is stored against the same document
  // it was built from.
  SqliteDatabase::Transaction transaction(*_db);
  engine::Json merged = data;
  if (options == SetOptions::MergeAll) {
    if (auto existing = Read(collection, document)) {
      merged = std::move(*existing);
      // The merge is shallow: {a:1, b:{x:1}} merged with {b:{y:2}} gives {a:1, b:{y:2}}. A null
      // value is stored as null and doesn't remove the field.
      for (const auto& [key, value] : data.items()) merged[key] = value;
    }
  }
  Write(collection, document, merged);
  transaction.Commit();
}

void EmbeddedDocumentBackend::Update(const std::string& collection, const std::string& document,
                                     const engine::Json& fields) {
  CheckNames(collection, document);
  CheckDocumentData(fields);
  std::lock_guard lock(_mutex);
  SqliteDatabase::Transaction transaction(*_db);
  auto existing = Read(collection, document);
  // Unlike Set with MergeAll, which creates a missing document, this throws before anything is
  // written.
  if (!existing) throw FirestoreException("no document to update");
  for (const auto& [key, value] : fields.items()) (*existing)[key] = value;
  Write(collection, document, *existing);
  transaction.Commit();
}

std::string EmbeddedDocumentBackend::Add(const std::string& collection, const engine::Json& data) {
  const std::string id = NewDocumentId();
  Set(collection, id, data, SetOptions::Overwrite);
  return id;
}

// Holds the lock and one transaction for the whole batch, and calls Write directly because Set
// would lock again. An invalid entry throws before Commit. When an id occurs twice, the later
// entry wins.
void EmbeddedDocumentBackend::SetMany(const std::string& collection,
                                      const std::vector<std::pair<std::string, engine::Json>>& documents) {
  std::lock_guard lock(_mutex);
  SqliteDatabase::Transaction transaction(*_db);
  for (const auto& [id, data] : documents) {
    CheckNames(collection, id);
    CheckDocumentData(data);
    Write(collection, id, data);
  }
  transaction.Commit();
}

std::vector<DocumentSnapshot> EmbeddedDocumentBackend::GetCollection(const std::string& collection) {
  DocumentQuery query;
  query.collection = collection;
  // The query default is descending, so this has to be cleared to list by ascending id.
  query.descending = false;
  return RunQuery(query);
}

std::vector<DocumentSnapshot> EmbeddedDocumentBackend::RunQuery(const DocumentQuery& query) {
  if (!IsValidDocumentName(query.collection)) throw FirestoreException("invalid collection name");
  if (!query.whereField.empty() && !IsValidDocumentName(query.whereField))
    throw FirestoreException("invalid field name");
  if (!query.orderByField.empty() && !IsValidDocumentName(query.orderByField))
    throw FirestoreException("invalid field name");
  if (query.limit < 0) throw FirestoreException("negative limit");

  // The text is put together from fixed pieces only; names and values are bound.
  std::string sql = "SELECT id, data FROM documents WHERE collection = ?";
  const bool whereCountry = query.whereField == "_country";
  // A path passed as a parameter can't match an indexed expression, so _country is written out as
  // text and other fields are bound. Documents without the field give NULL and never equal the
  // value.
  if (!query.whereField.empty()) sql += whereCountry ? std::string(" AND ") + kCountryExpr + " = ?" : " AND json_extract(data, ?) = ?";
  const bool orderLevel = query.orderByField == "_level";
  const char* direction = query.descending ? " DESC" : " ASC";
  if (query.orderByField.empty()) {
    sql += std::string(" ORDER BY id") + direction;
  } else {
    // Documents lacking the order field stay in the result: SQLite sorts their NULL first when
    // ascending and last when descending.
    sql += std::string(" ORDER BY ") + (orderLevel ? kLevelExpr : "json_extract(data, ?)") + direction + ", id" + direction;  // one direction, so an index walk needs no sort
  }
  // In SQL, LIMIT 0 would return no rows, so "no limit" has to leave the clause out.
  if (query.limit > 0) sql += " LIMIT ?";

  std::lock_guard lock(_mutex);
  auto statement = _db->Prepare(sql);
  // Binding must follow the order of the question marks in the text. Filter on name, order by
  // score, limit 10: collection is 1, the name path 2, its value 3, the score path 4, the limit 5.
  // With _country and _level no paths are bound: collection 1, value 2, limit 3.
  int index = 1;
  statement.Bind(index++, query.collection);
  if (!query.whereField.empty()) {
    if (!whereCountry) statement.Bind(index++, FieldPath(query.whereField));
    BindValue(statement, index++, query.whereValue);
  }
  if (!query.orderByField.empty() && !orderLevel) statement.Bind(index++, FieldPath(query.orderByField));
  if (query.limit > 0) statement.Bind(index++, static_cast<std::int64_t>(query.limit));

  std::vector<DocumentSnapshot> result;
  while (statement.Step()) {
    DocumentSnapshot snapshot;
    snapshot.id = statement.ColumnText(0);
    snapshot.exists = true;
    // One unreadable row throws and so fails the whole query.
    snapshot.data = ParseStored(statement.ColumnText(1));
    result.push_back(std::move(snapshot));
  }
  return result;
}

}  // namespace platform::firebase
