#include "tools/cloud-server/CloudServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/storage/Json.h"
#include "engine/testing/LoopbackListener.h"
#include "platform/backend/SaasBackend.h"
#include "platform/firestore/EmbeddedDocumentBackend.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "tools/content-server/DevCertificates.h"
#include "tools/content-server/ServerGuards.h"

namespace cloudserver {

namespace fs = std::filesystem;
namespace fb = platform::firebase;

namespace {

// A request answered with an error status and message.
struct Refusal {
  // Goes out twice, as the HTTP status and as "code" in the error body; CheckPlayerWrite and
  // CheckQuery drop it and return the message alone.
  int status;
  std::string message;
};

// Counted in bytes, since the check uses std::string::size: 128 two-byte UTF-8 letters already
// fill it.
constexpr std::size_t kMaxTextField = 256;
// Long entries meet the 64 KiB body limit first: at 256 bytes each, fewer than 256 of them fit in
// one request.
constexpr std::size_t kMaxAtlasEntries = 1000;
// The one collection CheckWrite lets through; a document's id there is its owner's uid.
constexpr const char* kUsers = "users";

// Ranked fields reach every other player's board: a value no player can reach is refused.
constexpr std::int64_t kMaxRankedValue = 1'000'000;

// The game's own bounds of its coins and of a level it records (no real player comes near them).
constexpr std::int64_t kMaxGold = 1'000'000'000;
constexpr std::int64_t kMaxLevelField = 10'000'000;

// Each kind stands for a rule in CheckUserFields, not for a storage type: Coins, Level, Ranked and
// State are all non-negative 32-bit integers that differ in their upper bound. A new kind needs
// its own case there, or every value of it is refused.
enum class FieldType { Text, Coins, Level, Ranked, Boolean, TextList, State };

// The player document's fields and their types.
std::optional<FieldType> UserFieldType(std::string_view name) {
  // Works as an allow list: one name missing here makes CheckUserFields refuse the whole write, so
  // a new player field has to be added before clients send it.
  static const std::pair<std::string_view, FieldType> kTable[] = {
      {"_udid", FieldType::Text},          {"_name", FieldType::Text},
      {"_country", FieldType::Text},       {"_gold", FieldType::Coins},
      {"_chestBonusFinishLevel", FieldType::Level},
      {"_level", FieldType::Ranked},       {"_specialLevel", FieldType::Ranked},
      {"_specialLevelState", FieldType::State},
      {"_noAD", FieldType::Boolean},       {"_hasBuyProp", FieldType::Boolean},
      {"_playLevel", FieldType::Level},  {"_purchasedAtlas", FieldType::TextList},
  };
  for (const auto& [field, type] : kTable) {
    if (field == name) return type;
  }
  return std::nullopt;
}

// The JSON library stores a parsed non-negative integer as unsigned, hence the unsigned test
// first. 3000000000 fails there, and a value above the signed 64-bit range never reaches the
// signed read below, where it would turn negative.
bool IsInt32(const engine::Json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
  // Floating-point numbers stop here, even whole ones: 5 passes, 5.0 does not.
  if (!value.is_number_integer()) return false;
  const auto v = value.get<std::int64_t>();
  return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

bool IsShortText(const engine::Json& value) { return value.is_string() && value.get_ref<const std::string&>().size() <= kMaxTextField; }

// Throws at the first field that breaks its rule, so a write is taken whole or not at all. An
// empty object passes.
void CheckUserFields(const engine::Json& fields) {
  for (const auto& [name, value] : fields.items()) {
    auto type = UserFieldType(name);
    if (!type) throw Refusal{400, "unknown field " + name};
    // Starts false so that a kind without a case is refused rather than let through.
    bool ok = false;
    switch (*type) {
      case FieldType::Text: ok = IsShortText(value); break;
      case FieldType::Coins:
        // IsInt32 has to come first: reading an integer out of a string would throw the JSON
        // library's own exception, which Handle answers with 500 instead of 400.
        ok = IsInt32(value) && value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= kMaxGold;
        break;
      case FieldType::Level:
        ok = IsInt32(value) && value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= kMaxLevelField;
        break;
      case FieldType::Ranked:
        ok = IsInt32(value) && value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= kMaxRankedValue;
        break;
      case FieldType::Boolean: ok = value.is_boolean(); break;
      // Seven values are allowed, 0 to 6; 7 is refused.
      case FieldType::State: ok = IsInt32(value) && value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= 6; break;
      case FieldType::TextList:
        ok = value.is_array() && value.size() <= kMaxAtlasEntries;
        // This loop also runs when the value is no array, as the JSON library iterates a lone
        // string as one element. `ok` is false by then and the short circuit keeps it so;
        // assigning IsShortText(entry) alone would accept a plain string as a list.
        for (const auto& entry : value) ok = ok && IsShortText(entry);
        break;
    }
    if (!ok) throw Refusal{400, "field " + name + " has the wrong type or size"};
  }
}

// Two lowercase digits per byte, high half first: 0xAF becomes "af". The bytes must be unsigned,
// or the shift could give a negative index.
std::string Hex(const unsigned char* bytes, std::size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// The result is twice as long as the argument: 14 bytes give a 28-character uid, 32 bytes a
// 64-character token. It throws when the generator fails, so no predictable token is handed out.
std::string RandomText(std::size_t bytes) {
  std::string raw(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1) {
    throw std::runtime_error("no randomness");
  }
  return Hex(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

// SHA-256 as 64 hex digits. Equal tokens give equal hashes, which lets Caller find a token by an
// indexed comparison while the database holds no text usable as a bearer token. Changing the hash
// would invalidate every token already given out.
std::string TokenHash(std::string_view token) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(token.data(), token.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("hash failed");
  }
  return Hex(digest, size);
}

// For 404 and "no document" this gives {"error":{"code":404,"message":"no document"}}.
engine::Json ErrorBody(int status, const std::string& message) {
  return {{"error", {{"code", status}, {"message", message}}}};
}

// The document's data sits under "fields", so a stored field called "id" cannot clash with the
// document's own id.
engine::Json DocumentJson(const fb::DocumentSnapshot& snapshot) {
  return {{"id", snapshot.id}, {"fields", snapshot.data}};
}

// Size and nesting are measured on the raw text, so an oversized or deeply nested body is refused
// before a JSON tree is built from it.
engine::Json ParseBody(std::string_view text) {
  if (text.size() > CloudServer::kMaxBodyBytes) throw Refusal{400, "body larger than 64 KiB"};
  if (engine::JsonNestingExceeds(text, CloudServer::kMaxNesting))
    throw Refusal{400, "body nested deeper than " + std::to_string(CloudServer::kMaxNesting) + " levels"};
  // A syntax error comes back as a discarded value, not as an exception, so broken JSON and a
  // valid array or number get the same 400.
  engine::Json body = engine::ParseJsonOrDiscarded(text);
  if (body.is_discarded() || !body.is_object()) throw Refusal{400, "body is not a JSON object"};
  return body;
}

// Returns a copy on purpose: callers pass the temporary result of ParseBody, and a reference into
// it would dangle. An empty "fields" object is accepted.
engine::Json FieldsOf(const engine::Json& body) {
  auto it = body.find("fields");
  if (it == body.end() || !it->is_object()) throw Refusal{400, "body has no \"fields\" object"};
  for (const auto& [name, value] : it->items()) {
    if (!fb::IsValidDocumentName(name)) throw Refusal{400, "invalid field name"};
  }
  return *it;
}

// `what` completes the message, as in "invalid document id".
void CheckName(const std::string& name, const char* what) {
  if (!fb::IsValidDocumentName(name)) throw Refusal{400, std::string("invalid ") + what};
}

// A board query's body as the store takes it.
fb::DocumentQuery ParseQuery(const engine::Json& body) {
  // Only "from" is required; whatever else the body omits keeps DocumentQuery's default.
  // {"from":"users","orderBy":{"field":"_level"},"limit":10} sets the collection, the order field,
  // descending order and a limit of 10, and leaves the filter alone.
  fb::DocumentQuery query;
  auto from = body.find("from");
  if (from == body.end() || !from->is_string()) throw Refusal{400, "query has no \"from\" collection"};
  query.collection = from->get<std::string>();
  CheckName(query.collection, "collection name");
  if (auto where = body.find("where"); where != body.end()) {
    // The order of these tests matters: operator[] on a const JSON object requires the key to
    // exist, so contains must run before it.
    if (!where->is_object() || !where->contains("field") || !(*where)["field"].is_string() || !where->contains("equals")) {
      throw Refusal{400, "\"where\" needs a field and a value"};
    }
    query.whereField = (*where)["field"].get<std::string>();
    CheckName(query.whereField, "field name");
    query.whereValue = (*where)["equals"];
    // Null, fractions, arrays, objects and integers beyond 32 bits are refused as filter values.
    if (!query.whereValue.is_string() && !query.whereValue.is_boolean() && !IsInt32(query.whereValue)) {
      throw Refusal{400, "\"equals\" is a string, a boolean or an integer"};
    }
  }
  if (auto order = body.find("orderBy"); order != body.end()) {
    if (!order->is_object() || !order->contains("field") || !(*order)["field"].is_string()) {
      throw Refusal{400, "\"orderBy\" needs a field"};
    }
    query.orderByField = (*order)["field"].get<std::string>();
    // An empty order field skips the name check and is passed on as given; the direction is still
    // checked.
    if (!query.orderByField.empty()) CheckName(query.orderByField, "field name");
    const auto given = order->find("direction");
    if (given != order->end() && !given->is_string()) throw Refusal{400, "direction is ASCENDING or DESCENDING"};
    // Without a direction the order is descending, which puts the highest values of a ranked field
    // first.
    const std::string direction = given == order->end() ? "DESCENDING" : given->get<std::string>();
    if (direction != "DESCENDING" && direction != "ASCENDING") throw Refusal{400, "direction is ASCENDING or DESCENDING"};
    query.descending = direction == "DESCENDING";
  }
  if (auto limit = body.find("limit"); limit != body.end()) {
    // The range is tested in 64 bits before the value is narrowed to int; otherwise 4294967297
    // could shrink to 1 and pass.
    if (!limit->is_number_integer() || limit->get<std::int64_t>() < 1 || limit->get<std::int64_t>() > CloudServer::kMaxQueryLimit) {
      throw Refusal{400, "limit is 1 to 1000"};
    }
    query.limit = limit->get<int>();
  }
  return query;
}

}  // namespace

// Everything one server owns, used by many handler threads at once; `options` is not changed after
// construction. Members are destroyed in reverse order, so the listener goes before the server it
// was built on, and the server before the stores its handlers use.
struct CloudServer::Impl {
  CloudServerOptions options;
  contentserver::DevCertificates certificates;
  std::unique_ptr<fb::EmbeddedDocumentBackend> documents;
  std::unique_ptr<platform::sqlite::SqliteDatabase> accounts;
  // Held from preparing a statement to reading its result, because Changes() tells of the
  // connection's latest write: another thread's insert in between would falsify the count.
  std::mutex accountsMutex;
  devserver::ConnectionDeadlines deadlines;  // outlives the server, whose handlers mark it
  std::unique_ptr<httplib::SSLServer> server;
  std::unique_ptr<engine::LoopbackListener> listener;

  // Guards `stopping`, and is what held writes wait on.
  std::mutex stopMutex;
  std::condition_variable stopped;
  // Set once by Stop and never cleared, so a stopped server cannot be started again.
  bool stopping = false;

  // Sign-ups per client address: a burst, then a steady rate.
  struct SignUpLimit {
    std::mutex mutex;
    // Both the size of a bucket and what a new client starts with.
    std::size_t burst = 0;
    // Tokens regained per second, fractions included.
    double perSecond = 0;
    // Client address to the tokens it has left and the time they were last brought up to date.
    std::map<std::string, std::pair<double, std::chrono::steady_clock::time_point>> buckets;

    // A token bucket per address. With a burst of 3 and 0.5 tokens a second, three sign-ups pass
    // at once and the fourth is refused; two seconds later one token is back and one more passes.
    bool Take(const std::string& client, std::chrono::steady_clock::time_point now) {
      std::lock_guard lock(mutex);
      if (buckets.size() > 10000) buckets.clear();  // forgetting clients only lets them in sooner
      // A new address starts with a full bucket; for a known one the arguments are ignored and its
      // balance stays.
      auto [it, fresh] = buckets.try_emplace(client, static_cast<double>(burst), now);
      auto& [tokens, last] = it->second;
      // Callers read the clock before they get the lock, so `now` may be older than `last`.
      // Without the comparison the negative interval would take tokens away.
      if (!fresh && now > last) {
        tokens = std::min(static_cast<double>(burst),
                          tokens + perSecond * std::chrono::duration<double>(now - last).count());
      }
      // Never moves backwards, or the same stretch of time would be credited twice.
      last = std::max(last, now);
      // A refusal costs nothing and keeps the refill just made, so fractions add up: 0.4 now and
      // 0.6 later make a full token.
      if (tokens < 1) return false;
      tokens -= 1;
      return true;
    }
  } signUps;

  // Runs on handler threads with no lock taken here, so the callback must bear concurrent calls.
  void Log(const std::string& line) {
    if (options.log) options.log(line);
  }

  // Returns the sign-up reply itself. The plain token exists only in that reply; a client that
  // loses it cannot get it again, as the table keeps the hash.
  std::string NewAccount() {
    const std::string token = RandomText(32);
    std::lock_guard lock(accountsMutex);
    for (;;) {
      const std::string uid = RandomText(14);
      // A uid already taken makes the insert add no row; Changes() is then 0 and the loop draws
      // another uid instead of failing the sign-up.
      auto statement = accounts->Prepare("INSERT OR IGNORE INTO accounts(uid, token_hash) VALUES(?1, ?2)");
      statement.Bind(1, uid).Bind(2, TokenHash(token));
      statement.Step();
      if (accounts->Changes() == 1) return engine::Json{{"localId", uid}, {"idToken", token}}.dump();
    }
  }

  // A new token for `uid` (a backend account's). Each sign-in gets its own, so every installation
  // of one backend user keeps writing with the token it was given.
  std::string TokenFor(const std::string& uid) {
    const std::string token = RandomText(32);
    std::lock_guard lock(accountsMutex);
    // The uid needs no row in `accounts`: the custom token has vouched for it, and Caller looks in
    // both tables.
    auto statement = accounts->Prepare("INSERT INTO custom_sessions(token_hash, uid) VALUES(?1, ?2)");
    statement.Bind(1, TokenHash(token)).Bind(2, uid);
    statement.Step();
    return engine::Json{{"localId", uid}, {"idToken", token}}.dump();
  }

  // The signed-in user of the request, or a 401.
  std::string Caller(const httplib::Request& request) {
    const std::string header = request.get_header_value("Authorization");
    constexpr std::string_view kBearer = "Bearer ";
    // "Bearer " with nothing after it is refused here as well, and the scheme must be spelled
    // exactly so.
    if (header.size() <= kBearer.size() || header.compare(0, kBearer.size(), kBearer) != 0) {
      throw Refusal{401, "sign in first: no bearer token"};
    }
    std::lock_guard lock(accountsMutex);
    // One bound hash serves both halves, so a sign-up token and a custom sign-in token work alike
    // from here on.
    auto statement = accounts->Prepare(
        "SELECT uid FROM accounts WHERE token_hash = ?1 UNION ALL SELECT uid FROM custom_sessions WHERE token_hash = ?1");
    statement.Bind(1, TokenHash(std::string_view(header).substr(kBearer.size())));
    if (!statement.Step()) throw Refusal{401, "unknown token"};
    return statement.ColumnText(0);
  }

  // Player documents are the only ones with an owner, so they are the only ones written.
  void CheckWrite(const std::string& caller, const std::string& collection, const std::string& document,
                  const engine::Json& fields) {
    // Collection and owner are tested before the fields, so a write to another player's document
    // gets 403 whatever it contains.
    if (collection != kUsers) throw Refusal{403, "only player documents (\"users\") are written"};
    if (document != caller) throw Refusal{403, "a player writes only their own document"};
    CheckUserFields(fields);
  }

  // True when the write may go ahead; false when the server stopped during the delay.
  bool WaitBeforeWrite() {
    // With no delay set, the lock and the stop flag are skipped altogether.
    if (options.writeDelay.count() <= 0) return true;
    std::unique_lock lock(stopMutex);
    // wait_for returns the predicate's value, true if stopping, hence the negation. With a 500 ms
    // delay and a Stop after 200 ms, this returns false at 200 ms. The mutex is free during the
    // wait, so several writes can be held side by side and Stop can set the flag.
    return !stopped.wait_for(lock, options.writeDelay, [this] { return stopping; });
  }

  // `work` runs only once the caller is known, and returns the JSON for a 200. It reports any
  // other outcome by throwing.
  void Handle(const httplib::Request& request, httplib::Response& response,
              const std::function<engine::Json(const std::string& caller)>& work) {
    response.set_header("Cache-Control", "no-store");
    int status = 200;
    std::string message;
    try {
      const std::string caller = Caller(request);
      // Serialising stays inside the try because dump throws on text that is not valid UTF-8; that
      // too becomes a 500.
      response.set_content(work(caller).dump(), "application/json");
    } catch (const Refusal& refusal) {
      // Refusal does not derive from std::exception, so the general handler below would not catch
      // it.
      status = refusal.status;
      message = refusal.message;
    } catch (const fb::FirestoreException& e) {
      status = 400;
      message = e.what();
    } catch (const std::exception& e) {
      status = 500;
      // The client gets a fixed text; the exception's own words go to the log only.
      message = "the store failed";
      Log(std::string("store failure: ") + e.what());
    }
    if (status != 200) response.set_content(ErrorBody(status, message).dump(), "application/json");
    response.status = status;
    Log(request.method + " " + request.path + " " + std::to_string(status) + (message.empty() ? "" : " " + message));
  }

  // Must run before the listener starts, since httplib does not lock its route tables. The
  // handlers capture `this`, so Impl has to stay at one address, which the owning unique_ptr
  // ensures.
  void Routes() {
    server->Post("/v1/accounts:signUp", [this](const httplib::Request& request, httplib::Response& response) {
      response.set_header("Cache-Control", "no-store");
      if (!signUps.Take(request.remote_addr, options.clock())) {
        response.status = 429;
        response.set_content(ErrorBody(429, "too many sign-ups from this address; try again later").dump(),
                             "application/json");
        Log(request.method + " " + request.path + " 429");
        return;
      }
      response.set_content(NewAccount(), "application/json");
      Log(request.method + " " + request.path + " 200");
    });
    // Cannot go through Handle, which demands a bearer token the client is only now asking for; it
    // therefore repeats the mapping of errors to statuses.
    server->Post("/v1/accounts:signInWithCustomToken", [this](const httplib::Request& request,
                                                                httplib::Response& response) {
      response.set_header("Cache-Control", "no-store");
      int status = 200;
      std::string message;
      try {
        const engine::Json body = ParseBody(request.body);
        auto token = body.find("token");
        if (token == body.end() || !token->is_string()) throw Refusal{400, "\"token\" is missing"};
        auto uid = platform::backend::SaasBackend::CustomTokenUid(options.customTokenKey, token->get<std::string>());
        // The uid will serve as a document id under "users", so one the store would not accept as
        // a name is refused at sign-in.
        if (!uid || !fb::IsValidDocumentName(*uid)) throw Refusal{401, "the custom token is not valid"};
        response.set_content(TokenFor(*uid), "application/json");
      } catch (const Refusal& refusal) {
        status = refusal.status;
        message = refusal.message;
      } catch (const std::exception& e) {
        status = 500;
        message = "the store failed";
        Log(std::string("store failure: ") + e.what());
      }
      if (status != 200) response.set_content(ErrorBody(status, message).dump(), "application/json");
      response.status = status;
      Log(request.method + " " + request.path + " " + std::to_string(status));
    });
    // Reading takes a sign-in but no ownership: the callback ignores the caller's uid.
    server->Get(R"(/v1/documents/([^/]+)/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
      Handle(request, response, [&](const std::string&) -> engine::Json {
        const std::string collection = request.matches[1], document = request.matches[2];
        CheckName(collection, "collection name");
        CheckName(document, "document id");
        auto snapshot = documents->Get(collection, document);
        if (!snapshot.exists) throw Refusal{404, "no document"};
        return DocumentJson(snapshot);
      });
    });
    server->Patch(R"(/v1/documents/([^/]+)/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
      Handle(request, response, [&](const std::string& caller) -> engine::Json {
        const std::string collection = request.matches[1], document = request.matches[2];
        CheckName(collection, "collection name");
        CheckName(document, "document id");
        // A missing parameter reads as an empty string and so ends in the 400 below.
        const std::string mode = request.get_param_value("mode");
        if (mode != "merge" && mode != "overwrite" && mode != "update") throw Refusal{400, "mode is merge, overwrite or update"};
        const engine::Json fields = FieldsOf(ParseBody(request.body));
        // All checks come before the delay, so a bad write is answered at once and only an
        // acceptable one is held.
        CheckWrite(caller, collection, document, fields);
        // Marks a write that passed its checks but is not stored yet; a test can wait for this
        // line and then stop the server. The final status follows as a second line.
        Log(request.method + " " + request.path + " received");
        if (!WaitBeforeWrite()) throw Refusal{503, "the server is stopping"};
        if (mode == "update") {
          // Only "update" insists on an existing document; the other two modes go straight to Set.
          if (!documents->Get(collection, document).exists) throw Refusal{404, "no document to update"};
          documents->Update(collection, document, fields);
        } else {
          documents->Set(collection, document, fields,
                         mode == "merge" ? fb::SetOptions::MergeAll : fb::SetOptions::Overwrite);
        }
        return {{"id", document}};
      });
    });
    server->Post(R"(/v1/documents/([^/:]+))", [this](const httplib::Request& request, httplib::Response& response) {
      Handle(request, response, [&](const std::string& caller) -> engine::Json {
        const std::string collection = request.matches[1];
        CheckName(collection, "collection name");
        // A generated id is nobody's uid, so no player document is made this way.
        if (collection == kUsers) throw Refusal{403, "player documents are written under their uid"};
        const engine::Json fields = FieldsOf(ParseBody(request.body));
        CheckWrite(caller, collection, {}, fields);
        if (!WaitBeforeWrite()) throw Refusal{503, "the server is stopping"};
        return {{"id", documents->Add(collection, fields)}};
      });
    });
    // Returns the whole collection with no limit; runQuery is the route for a bounded part.
    server->Get(R"(/v1/documents/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
      Handle(request, response, [&](const std::string&) -> engine::Json {
        const std::string collection = request.matches[1];
        CheckName(collection, "collection name");
        engine::Json list = engine::Json::array();
        for (const auto& snapshot : documents->GetCollection(collection)) list.push_back(DocumentJson(snapshot));
        return {{"documents", std::move(list)}};
      });
    });
    // A POST that only reads: the query travels in the body, and no write check or delay applies.
    server->Post("/v1/documents:runQuery", [this](const httplib::Request& request, httplib::Response& response) {
      Handle(request, response, [&](const std::string&) -> engine::Json {
        const fb::DocumentQuery query = ParseQuery(ParseBody(request.body));
        engine::Json list = engine::Json::array();
        for (const auto& snapshot : documents->RunQuery(query)) list.push_back(DocumentJson(snapshot));
        return {{"documents", std::move(list)}};
      });
    });
  }
};

CloudServer::CloudServer(CloudServerOptions options) : _impl(std::make_unique<Impl>()) {
  auto& impl = *_impl;
  impl.options = std::move(options);
  // The sign-up limit takes its time from here, so an injected clock can move it without real
  // waiting.
  if (!impl.options.clock) impl.options.clock = [] { return std::chrono::steady_clock::now(); };
  impl.signUps.burst = impl.options.signUpBurst;
  // 30 sign-ups a minute become 0.5 tokens a second; the floating divisor keeps the fraction.
  impl.signUps.perSecond = impl.options.signUpsPerMinute / 60.0;
  if (impl.options.dataFolder.empty()) throw std::runtime_error("no data folder given");
  if (impl.options.certFolder.empty()) throw std::runtime_error("no certificate folder given");
  std::error_code ec;
  // A folder that already exists is no error.
  fs::create_directories(impl.options.dataFolder, ec);
  if (ec) throw std::runtime_error("cannot create " + impl.options.dataFolder.string());
  impl.documents = std::make_unique<fb::EmbeddedDocumentBackend>(impl.options.dataFolder / "documents.sqlite");
  impl.accounts = std::make_unique<platform::sqlite::SqliteDatabase>(impl.options.dataFolder / "accounts.sqlite");
  // Existing tables are kept, so tokens stay valid across restarts. UNIQUE also gives the index
  // that Caller's search by hash uses.
  impl.accounts->ExecFixed(
      "CREATE TABLE IF NOT EXISTS accounts(uid TEXT PRIMARY KEY, token_hash TEXT NOT NULL UNIQUE) WITHOUT ROWID");
  // Keyed by the token and not the uid, so one user can hold many sessions.
  impl.accounts->ExecFixed(
      "CREATE TABLE IF NOT EXISTS custom_sessions(token_hash TEXT PRIMARY KEY, uid TEXT NOT NULL) WITHOUT ROWID");

  impl.certificates = contentserver::PrepareDevCertificates(impl.options.certFolder);
  impl.server = std::make_unique<httplib::SSLServer>(impl.certificates.certFile.c_str(),
                                                     impl.certificates.keyFile.c_str());
  if (!impl.server->is_valid()) throw std::runtime_error("the TLS server could not be set up");
  // Bodies beyond this are cut off by the server itself; up to it the handlers answer a clear 400.
  impl.server->set_payload_max_length(4 * kMaxBodyBytes);
  // A kept connection saves each later call its handshake; it idles at most a second, and Stop
  // ends it at once (the listener ends its reads).
  impl.server->set_keep_alive_max_count(1000);
  // In seconds.
  impl.server->set_keep_alive_timeout(1);
  impl.server->set_tcp_nodelay(true);
  devserver::PreferFastKeyExchange(*impl.server);
  impl.server->set_read_timeout(std::chrono::seconds(5));
  // Copied so that the factory below depends on no member; httplib calls it when it starts
  // listening and owns the pool it returns.
  const std::size_t workers = impl.options.maxWorkers;
  impl.server->new_task_queue = [workers] { return devserver::NewGrowingPool(workers); };
  impl.deadlines.Install(*impl.server);
  impl.Routes();
  // Requests can arrive from here on, so stores, limits and routes must all be in place above.
  impl.listener = std::make_unique<engine::LoopbackListener>(*impl.server, impl.options.port);
  // Comes after the listener because the port actually bound is known only then.
  impl.deadlines.Watch(impl.listener->Port());
}

// Held writes must be woken and the listener stopped while the members they use still exist.
CloudServer::~CloudServer() { Stop(); }

// Applies the body checks of a player write without a server, sign-in or ownership test. Returns
// the refusal's message, or an empty string when the body is acceptable.
std::string CloudServer::CheckPlayerWrite(std::string_view body) {
  try {
    CheckUserFields(FieldsOf(ParseBody(body)));
  } catch (const Refusal& refusal) {
    return refusal.message;
  }
  return {};
}

std::string CloudServer::CheckQuery(std::string_view body) {
  try {
    // Only the checks matter here: the parsed query is dropped and never run.
    ParseQuery(ParseBody(body));
  } catch (const Refusal& refusal) {
    return refusal.message;
  }
  return {};
}

int CloudServer::Port() const { return _impl->listener->Port(); }

std::string CloudServer::Url(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(Port()) + std::string(path);
}

// The reference is valid only as long as this server object.
const fs::path& CloudServer::CaFile() const { return _impl->certificates.caFile; }

void CloudServer::Stop() {
  {
    // Released before the notify and the listener's stop: a woken write needs this mutex to leave
    // its wait.
    std::lock_guard lock(_impl->stopMutex);
    // A second call returns at once, even if the first is still stopping the listener.
    if (_impl->stopping) return;
    _impl->stopping = true;
  }
  // Comes before the listener's stop so that held writes give up with 503 instead of sitting out
  // their delay.
  _impl->stopped.notify_all();
  _impl->listener->Stop();
}

}  // namespace cloudserver
