/*
 * Routes collection requests, checks an uploaded batch in full and stores its records in one
 * SQLite table that the two read routes query. The table's uniqueness on device and id lets Upload
 * ignore repeats and count them, and its growing seq gives Events both its order and its cursor.
 * One mutex covers the shared database connection; Upload and Events take it only after their
 * input has passed the checks.
 */
#include "tools/backend-server/CollectionStore.h"

#include <cctype>
#include <chrono>
#include <optional>
#include <stdexcept>

#include "engine/storage/Json.h"
#include "platform/sqlite/SqliteDatabase.h"

namespace backendserver {
namespace {

using engine::Json;

CollectionAnswer Ok(Json data) {
  return {200, engine::DumpJson(Json{{"code", 0}, {"message", "ok"}, {"data", std::move(data)}})};
}

CollectionAnswer Fault(int status, const std::string& message) {
  return {status, engine::DumpJson(Json{{"code", status}, {"message", message}})};
}

// Device keys and record ids are plain tokens: they name rows and appear in paths.
bool IsToken(const std::string& text) {
  if (text.empty() || text.size() > CollectionStore::kMaxNameLength) return false;
  for (unsigned char c : text) {
    if (!std::isalnum(c) && c != '-' && c != '_' && c != '.') return false;
  }
  return true;
}

constexpr int64_t kMaxPriority = 1000;
constexpr int64_t kMaxTimeMs = int64_t{1} << 53;  // what a double holds exactly: far past any clock

bool IsWholeIn(const Json& value, int64_t low, int64_t high) {
  // Non-negative integers are parsed as unsigned and must be compared that way:
  // 18446744073709551615 read as int64_t would become -1 and pass for a priority. The lower bound
  // is cast only when positive, since -1000 as uint64_t is a huge number.
  if (value.is_number_unsigned()) {
    const uint64_t whole = value.get<uint64_t>();
    return high >= 0 && whole <= static_cast<uint64_t>(high) && (low <= 0 || whole >= static_cast<uint64_t>(low));
  }
  if (!value.is_number_integer()) return false;
  const int64_t whole = value.get<int64_t>();
  return whole >= low && whole <= high;
}

// A missing or empty parameter gives the fallback, while nullopt marks a bad one. "12abc" is
// refused because stoll uses 2 of its 5 characters; a negative number is refused too, and one too
// large makes stoll throw.
std::optional<long long> Whole(const std::map<std::string, std::string>& params, const char* key, long long fallback) {
  const auto it = params.find(key);
  if (it == params.end() || it->second.empty()) return fallback;
  try {
    std::size_t used = 0;
    const long long value = std::stoll(it->second, &used);
    if (used != it->second.size() || value < 0) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

CollectionStore::CollectionStore(const std::filesystem::path& databaseFile)
    : _db(platform::sqlite::SqliteDatabase::OpenOrRebuild(databaseFile, "every record collected")) {
  // A table from an earlier run is kept with its rows, so a column changed here does not reach an
  // existing file. AUTOINCREMENT does not hand out a used seq again, which keeps a reader's cursor
  // valid.
  _db->ExecFixed(
      "CREATE TABLE IF NOT EXISTS records (seq INTEGER PRIMARY KEY AUTOINCREMENT, device TEXT NOT NULL, id TEXT NOT NULL,"
      " type TEXT NOT NULL, name TEXT NOT NULL, body TEXT NOT NULL, priority INTEGER NOT NULL, ts INTEGER NOT NULL,"
      " received_ms INTEGER NOT NULL, app_id TEXT NOT NULL, UNIQUE (device, id))");
}

// Defined here, where SqliteDatabase is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
CollectionStore::~CollectionStore() = default;

bool CollectionStore::Owns(const std::string& path) { return path.rfind(kPrefix, 0) == 0; }

CollectionAnswer CollectionStore::Handle(const std::string& method, const std::string& path,
                                         const std::map<std::string, std::string>& params, const std::string& body) {
  // Relies on the caller having checked Owns: a path shorter than the prefix would make substr
  // throw.
  const std::string rest = path.substr(std::string(kPrefix).size());
  if (rest == "batch") return method == "POST" ? Upload(body) : Fault(405, "batch: POST only");
  if (method != "GET") return Fault(405, path + ": GET only");
  if (rest == "devices") return Devices();
  const std::string devicesPrefix = "devices/", eventsSuffix = "/events";
  // The strict length test demands at least one character of device. "devices/ab/events" has 17
  // characters, more than 8 + 7, and yields "ab", while "devices//events" has exactly 15 and ends
  // in the 404.
  if (rest.rfind(devicesPrefix, 0) == 0 && rest.size() > devicesPrefix.size() + eventsSuffix.size() &&
      rest.compare(rest.size() - eventsSuffix.size(), eventsSuffix.size(), eventsSuffix) == 0) {
    const std::string device =
        rest.substr(devicesPrefix.size(), rest.size() - devicesPrefix.size() - eventsSuffix.size());
    if (!IsToken(device)) return Fault(400, "device: letters, digits, '-', '_' and '.' only");
    return Events(device, params);
  }
  return Fault(404, path + ": no such route");
}

CollectionAnswer CollectionStore::Upload(const std::string& body) {
  if (body.size() > kMaxBodyBytes) return Fault(400, "body: at most " + std::to_string(kMaxBodyBytes) + " bytes");
  std::string parseError;
  const std::optional<Json> batch = engine::ParseJson(body, &parseError);
  if (!batch || !batch->is_object()) return Fault(400, "body: not a JSON object");
  // A missing field reads as null, which is not a string, so absence and a wrong type get the same
  // answer.
  const std::string appId = batch->value("app_id", Json()).is_string() ? (*batch)["app_id"].get<std::string>() : "";
  if (appId.empty()) return Fault(400, "app_id: missing");
  const std::string device = batch->value("device", Json()).is_string() ? (*batch)["device"].get<std::string>() : "";
  if (!IsToken(device)) return Fault(400, "device: missing or not a plain token");
  if (!batch->contains("records") || !(*batch)["records"].is_array()) return Fault(400, "records: missing");
  const Json& records = (*batch)["records"];
  if (records.size() > kMaxRecords) return Fault(400, "records: at most " + std::to_string(kMaxRecords) + " a batch");
  // Checked whole before anything is stored: a refused batch leaves no trace.
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Json& r = records[i];
    const std::string where = "records[" + std::to_string(i) + "]";
    if (!r.is_object()) return Fault(400, where + ": not an object");
    if (!r.value("id", Json()).is_string() || !IsToken(r["id"].get<std::string>())) return Fault(400, where + ".id: missing");
    const Json type = r.value("type", Json());
    if (!type.is_string() || (type != "event" && type != "property" && type != "screen")) {
      return Fault(400, where + ".type: event, property or screen");
    }
    if (!r.value("name", Json()).is_string() || r["name"].get<std::string>().empty() ||
        r["name"].get<std::string>().size() > 256) {
      return Fault(400, where + ".name: missing or longer than 256");
    }
    // Optional fields are checked only when present; the insert below fills in their defaults.
    if (r.contains("params") && !r["params"].is_object()) return Fault(400, where + ".params: not an object");
    if (r.contains("value") && !r["value"].is_string()) return Fault(400, where + ".value: not a text");
    // Whole numbers in range only: a fraction or 1e300 cannot become a stored integer.
    if (r.contains("priority") && !IsWholeIn(r["priority"], -kMaxPriority, kMaxPriority))
      return Fault(400, where + ".priority: a whole number from " + std::to_string(-kMaxPriority) + " to " +
                            std::to_string(kMaxPriority));
    if (r.contains("ts") && !IsWholeIn(r["ts"], 0, kMaxTimeMs))
      return Fault(400, where + ".ts: milliseconds from 0 to " + std::to_string(kMaxTimeMs));
  }
  // Taken after the checks, so parsing a large batch does not hold up readers, and before the
  // transaction, which therefore ends before the lock is released.
  std::lock_guard lock(_mutex);
  int accepted = 0;
  platform::sqlite::SqliteDatabase::Transaction transaction(*_db);
  auto insert = _db->Prepare(
      "INSERT OR IGNORE INTO records (device, id, type, name, body, priority, ts, received_ms, app_id)"
      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  const int64_t now = NowMs();
  for (const Json& r : records) {
    const std::string type = r["type"].get<std::string>();
    // The body column holds two shapes: the params as JSON for an event, the bare value for a
    // property or screen. Events tells them apart by the same test on type, so the two must change
    // together.
    const std::string stored = type == "event" ? engine::DumpJson(r.value("params", Json::object()))
                                               : r.value("value", std::string());
    insert.Reset();
    // All nine parameters are bound anew, so nothing carries over from the record before. The ts
    // default is an int64_t because value() reads the field as the default's type, and an int
    // cannot hold present-day milliseconds.
    insert.Bind(1, device)
        .Bind(2, r["id"].get<std::string>())
        .Bind(3, type)
        .Bind(4, r["name"].get<std::string>())
        .Bind(5, stored)
        .Bind(6, static_cast<int64_t>(r.value("priority", 0)))
        .Bind(7, static_cast<int64_t>(r.value("ts", int64_t{0})))
        .Bind(8, now)
        .Bind(9, appId);
    insert.Step();
    // A new row counts 1 and an ignored one 0. A batch of 3 with one id already stored gives
    // accepted 2 and duplicates 1; an id repeated inside a batch keeps its first copy.
    accepted += static_cast<int>(_db->Changes());
  }
  transaction.Commit();
  return Ok({{"accepted", accepted}, {"duplicates", static_cast<int>(records.size()) - accepted}});
}

CollectionAnswer CollectionStore::Devices() {
  std::lock_guard lock(_mutex);
  Json devices = Json::array();
  // MIN(seq) lists devices by their first stored record, so a new device comes last.
  auto select = _db->Prepare("SELECT device, COUNT(*) FROM records GROUP BY device ORDER BY MIN(seq)");
  while (select.Step()) devices.push_back({{"device", select.ColumnText(0)}, {"records", select.ColumnInt64(1)}});
  return Ok({{"devices", std::move(devices)}});
}

CollectionAnswer CollectionStore::Events(const std::string& device, const std::map<std::string, std::string>& params) {
  const auto after = Whole(params, "after", 0);
  const auto limit = Whole(params, "limit", 1000);
  if (!after) return Fault(400, "after: a whole number");
  if (!limit || *limit == 0 || *limit > static_cast<long long>(kMaxReadLimit)) {
    return Fault(400, "limit: 1 to " + std::to_string(kMaxReadLimit));
  }
  std::lock_guard lock(_mutex);
  Json events = Json::array();
  // To read on, a caller passes the last seq it got: with rows 4, 9 and 12 and limit 2, the first
  // call gives 4 and 9, and after=9 gives 12. Devices share one seq, so gaps within a device are
  // normal.
  auto select = _db->Prepare(
      "SELECT seq, id, type, name, body, priority, ts, received_ms FROM records WHERE device = ? AND seq > ?"
      " ORDER BY seq LIMIT ?");
  select.Bind(1, device).Bind(2, static_cast<int64_t>(*after)).Bind(3, static_cast<int64_t>(*limit));
  while (select.Step()) {
    Json event = {{"seq", select.ColumnInt64(0)}, {"id", select.ColumnText(1)},     {"type", select.ColumnText(2)},
                  {"name", select.ColumnText(3)}, {"priority", select.ColumnInt64(5)}, {"ts", select.ColumnInt64(6)},
                  {"received_ms", select.ColumnInt64(7)}};
    if (event["type"] == "event") {
      // Stored text that does not parse becomes an empty object, so an event still carries params.
      event["params"] = engine::ParseJson(select.ColumnText(4)).value_or(Json::object());
    } else {
      event["value"] = select.ColumnText(4);
    }
    events.push_back(std::move(event));
  }
  return Ok({{"events", std::move(events)}});
}

}  // namespace backendserver
