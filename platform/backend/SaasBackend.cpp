/*
 * Answers the account backend's POST requests from a SQLite database of users, their sign-in
 * credentials and their devices, and issues custom tokens signed with a key kept in a file beside
 * that database. The constructor opens the store, creates the tables and loads the key before a
 * request can be served. Handle checks the method and app id, takes the mutex and lets Route pick
 * the endpoint, whose changes go through one transaction committed as its last step. A failure is
 * thrown from any depth and becomes an error body in Handle. Checking a custom token needs just
 * the key, not the database.
 */
#include "platform/backend/SaasBackend.h"

#include <openssl/crypto.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "engine/storage/StorePath.h"
#include "platform/sqlite/SqliteDatabase.h"

namespace platform::backend {

namespace fs = std::filesystem;
using engine::Json;
using platform::sqlite::SqliteDatabase;

namespace {

// Thrown beneath Handle to end a request with this HTTP status. It does not derive from
// std::exception, so Handle catches it separately and its message reaches the client, unlike that
// of a store failure.
struct Refusal {
  int status;
  std::string message;
};

constexpr std::size_t kMaxBodyBytes = 64 * 1024;
constexpr std::string_view kAuth = "/auth/api/v1/";
constexpr const char* kAnonymous = "Anonymous";
constexpr const char* kGame = "Game";

std::string Hex(const unsigned char* bytes, std::size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    // High half first, in lower case: the byte 0xA7 becomes "a7". ReadKeyFile accepts lower-case
    // digits only, so the case matters for the stored key.
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

std::string RandomHex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  // Any result but 1 means the buffer was not filled with random bytes, and going on would give
  // out a token or key of zeros.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1) {
    throw std::runtime_error("no randomness");
  }
  return Hex(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

// Fetched once: fetching an algorithm per call costs more than the hash itself.
const EVP_MD* Sha256Md() {
  static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  return md;
}

// Gives 64 hex digits. The database holds this form of sign-in subjects and access tokens, and
// lookups hash the incoming text the same way, so a change here would orphan the stored rows.
std::string Sha256(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!Sha256Md() || EVP_Digest(text.data(), text.size(), digest, &size, Sha256Md(), nullptr) != 1) {
    throw std::runtime_error("hash failed");
  }
  return Hex(digest, size);
}

EVP_MAC* HmacAlgorithm() {
  static EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  return mac;
}

std::string Base64Url(std::string_view bytes);

// HMAC-SHA-256 as unpadded base64url. The 32 bytes give 43 characters: ten groups of three make
// 40, and the two bytes left over make 3.
std::string SignWith(const std::string& signingKey, std::string_view text) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  std::size_t size = 0;
  EVP_MAC_CTX* context = HmacAlgorithm() ? EVP_MAC_CTX_new(HmacAlgorithm()) : nullptr;
  char digest[] = "SHA256";
  // A length of 0 makes OpenSSL measure the string itself. The name sits in a writable array
  // because the call takes a non-const pointer.
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string("digest", digest, 0), OSSL_PARAM_construct_end()};
  const bool ok = context &&
                  EVP_MAC_init(context, reinterpret_cast<const unsigned char*>(signingKey.data()), signingKey.size(),
                               params) == 1 &&
                  EVP_MAC_update(context, reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1 &&
                  EVP_MAC_final(context, mac, &size, sizeof mac) == 1;
  // Freed before the throw so that a failure does not leak the context; a null context is
  // accepted.
  EVP_MAC_CTX_free(context);
  if (!ok) throw std::runtime_error("signing failed");
  return Base64Url(std::string_view(reinterpret_cast<const char*>(mac), size));
}

// The URL-safe alphabet without "=" padding, as JWT parts need. A remainder of one byte gives two
// characters and of two bytes gives three: the byte 0x4D becomes "TQ" (0x4D0000 >> 18 is 19, and
// >> 12, masked, is 16).
std::string Base64Url(std::string_view bytes) {
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += table[(v >> 18) & 63];
    out += table[(v >> 12) & 63];
    out += table[(v >> 6) & 63];
    out += table[v & 63];
  }
  if (i + 1 == bytes.size()) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += table[(v >> 18) & 63];
    out += table[(v >> 12) & 63];
  } else if (i + 2 == bytes.size()) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += table[(v >> 18) & 63];
    out += table[(v >> 12) & 63];
    out += table[(v >> 6) & 63];
  }
  return out;
}

// Collects six bits per character and emits a byte once eight are there. "TQ" is 19 then 16, so
// value is 1232 with 12 bits, and 1232 >> 4 gives 0x4D; the 4 bits left are dropped. A character
// outside the alphabet, "=" included, empties the whole result.
std::string Base64UrlDecode(std::string_view text) {
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= 'A' && c <= 'Z') digit = c - 'A';
    else if (c >= 'a' && c <= 'z') digit = c - 'a' + 26;
    else if (c >= '0' && c <= '9') digit = c - '0' + 52;
    else if (c == '-') digit = 62;
    else if (c == '_') digit = 63;
    else return {};
    value = (value << 6) | static_cast<unsigned>(digit);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The success shape, with code 0 and the endpoint's result under "data"; ErrorBody gives the
// failure shape, which has no "data".
std::string Envelope(const Json& data) { return Json{{"code", 0}, {"message", "ok"}, {"data", data}}.dump(); }

Json ParseObject(const std::string& body) {
  if (body.size() > kMaxBodyBytes) throw Refusal{400, "body larger than 64 KiB"};
  // An empty body counts as an empty object, so a caller that needs a field reports that field as
  // missing instead of reporting bad JSON.
  if (body.empty()) return Json::object();
  Json json = engine::ParseJsonOrDiscarded(body);
  if (json.is_discarded() || !json.is_object()) throw Refusal{400, "body is not a JSON object"};
  return json;
}

std::string TextField(const Json& body, const char* name) {
  auto it = body.find(name);
  if (it == body.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
    throw Refusal{400, std::string("\"") + name + "\" is missing"};
  }
  // The limit is in bytes: 256 pass, 257 are refused.
  if (it->get_ref<const std::string&>().size() > 256) throw Refusal{400, std::string("\"") + name + "\" is too long"};
  return it->get<std::string>();
}

// "bindStrategy" as its number (ForceBind 0) or its stored text ("replace").
bool ForcesBinding(const Json& body) {
  // Without the field nothing is forced, and BindTo then refuses a sign-in that another account
  // owns.
  auto it = body.find("bindStrategy");
  if (it == body.end()) return false;
  if (it->is_number_integer()) return it->get<int>() == 0;
  return it->is_string() && (*it == "replace" || *it == "ForceBind");
}

constexpr const char* kNewKeyConsequence =
    "a new signing key is made: the custom tokens the old one signed no longer verify";

// 64 hex digits and a line end; "" with the reason for anything else (read without blocking and
// never more than a line, so a FIFO or a device cannot hang or fill the process).
std::string ReadKeyFile(const fs::path& keyFile, std::string* why) {
  auto text = engine::FileSystem::ReadText(keyFile, 128);
  if (!text) {
    *why = text.error;
    return {};
  }
  std::string key = *text;
  while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
  // Upper-case digits or inner spaces also count as damage, and LoadSigningKey then puts a new key
  // in place of the file.
  const bool hex = key.size() == 64 && key.find_first_not_of("0123456789abcdef") == std::string::npos;
  if (!hex) {
    *why = "it holds no key of 64 hex digits";
    return {};
  }
  return key;
}

// Exact, case-sensitive match. The result points at a string constant, so it outlives the request
// text; null means the name is unknown, which Route answers with a 400.
const char* ProviderOfUnbindName(const std::string& name) {
  for (const char* known : {"Apple", "Google", "Facebook", kGame, kAnonymous}) {
    if (name == known) return known;
  }
  return nullptr;
}

}  // namespace

// The state behind one backend. The methods used by Route take no lock themselves and rely on
// Handle holding the mutex. The signing key is set during construction and not changed by a
// request, which is why token checks read it without the mutex.
struct SaasBackend::Impl {
  SaasBackendOptions options;
  std::unique_ptr<SqliteDatabase> db;
  std::string signingKey;
  std::mutex mutex;

  // The key file's key; a file that holds none is kept aside with a line (the custom tokens its
  // key signed stop verifying) and a new key is made.
  void LoadSigningKey() {
    fs::path keyFile = options.databaseFile;
    // The key sits next to the database under the same name: "accounts.db" gives "accounts.key".
    keyFile.replace_extension(".key");
    std::vector<std::string> movedAside;
    std::string why;
    if (!engine::PrepareStorePath(options.dataFolder, keyFile, &movedAside, &why)) {
      throw std::runtime_error("cannot use the signing key: " + why);
    }
    for (const auto& line : movedAside) engine::Log::Warning("backend: " + line + "; " + kNewKeyConsequence);
    if (engine::FileSystem::Exists(keyFile)) {
      signingKey = ReadKeyFile(keyFile, &why);
      if (!signingKey.empty()) return;
      std::string keepError;
      const auto kept = engine::FileSystem::KeepAside(keyFile, /*move=*/true, 3, &keepError);
      engine::Log::Warning("backend: the signing key " + keyFile.string() + " is damaged (" + why + "); " +
                           (kept ? "it was kept as " + kept->string() : "it could not be kept: " + keepError) + "; " +
                           kNewKeyConsequence);
      // A damaged file still in place would make the exclusive create below fail, so stop here
      // with the real reason.
      if (!kept) throw std::runtime_error("cannot replace the damaged signing key: " + keepError);
    }
    // 32 random bytes become the 64 digits that ReadKeyFile demands. Another length would be taken
    // for damage at the next start and replaced.
    signingKey = RandomHex(32);
    // Made with its final mode before the key is written, so the key is never readable by others.
    const int fd = ::open(keyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    // O_EXCL refuses a name that already exists, and O_NOFOLLOW a symbolic link.
    if (fd < 0) throw std::runtime_error("cannot create " + keyFile.string());
    ::close(fd);
    // ReadKeyFile strips the line end again. A failed write stops construction, because tokens
    // signed with an unsaved key would stop verifying after a restart.
    if (!engine::FileSystem::WriteFileAtomic(keyFile, signingKey + "\n", &why)) throw std::runtime_error(why);
  }

  // The key is the 64-character hex text itself, not the 32 bytes it spells, so a verifier must be
  // given the same text.
  std::string Sign(std::string_view text) const { return SignWith(signingKey, text); }

  // A custom token for the Firebase sign-in: header.claims.signature, signed with the key.
  std::string FirebaseToken(const std::string& uid) const {
    // Whole seconds, as JWT times are. A token made at second 1000 carries exp 4600, one hour
    // later, and CustomTokenUid multiplies by 1000 to compare with milliseconds.
    const std::int64_t now = NowMs() / 1000;
    const std::string header = Base64Url(Json{{"alg", "HS256"}, {"typ", "JWT"}}.dump());
    const std::string claims = Base64Url(Json{{"uid", uid}, {"iat", now}, {"exp", now + 3600}}.dump());
    const std::string signedPart = header + "." + claims;
    // The signature covers the encoded text with its dot, so a verifier can check it before
    // decoding anything.
    return signedPart + "." + Sign(signedPart);
  }

  struct User {
    std::string uid;
    std::int64_t createdAt = 0;
    std::string uid2;
  };

  std::optional<User> FindUser(const std::string& uid) {
    auto statement = db->Prepare("SELECT uid, created_at, uid2 FROM users WHERE uid = ?1");
    statement.Bind(1, uid);
    if (!statement.Step()) return std::nullopt;
    return User{statement.ColumnText(0), statement.ColumnInt64(1), statement.ColumnText(2)};
  }

  // The subject is a client secret or a player id, and is looked up by its hash together with the
  // provider, so the same text under two providers can belong to two accounts.
  std::optional<std::string> OwnerOf(const char* provider, const std::string& subject) {
    auto statement = db->Prepare("SELECT uid FROM credentials WHERE provider = ?1 AND subject_hash = ?2");
    statement.Bind(1, provider).Bind(2, Sha256(subject));
    if (!statement.Step()) return std::nullopt;
    return statement.ColumnText(0);
  }

  // A uid that is already taken makes the insert change no row, and the loop draws another.
  // token_hash starts as NULL, which SQLite's UNIQUE allows in several rows, until IssueToken
  // fills it.
  User NewUser() {
    for (;;) {
      User user{RandomHex(16), NowMs(), RandomHex(16)};
      auto statement = db->Prepare("INSERT OR IGNORE INTO users(uid, created_at, uid2, token_hash) VALUES(?1, ?2, ?3, NULL)");
      statement.Bind(1, user.uid).Bind(2, user.createdAt).Bind(3, user.uid2);
      statement.Step();
      if (db->Changes() == 1) return user;
    }
  }

  // An existing provider and subject pair moves to the given uid, so its previous owner can no
  // longer sign in with it. Whether that move is allowed is decided before this call, in BindTo.
  void Bind(const char* provider, const std::string& subject, const std::string& uid) {
    auto statement = db->Prepare(
        "INSERT INTO credentials(provider, subject_hash, uid) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(provider, subject_hash) DO UPDATE SET uid = excluded.uid");
    statement.Bind(1, provider).Bind(2, Sha256(subject)).Bind(3, uid);
    statement.Step();
  }

  // A fresh access token for the user (the earlier one stops working): the user's JSON.
  Json IssueToken(const User& user, bool isNew) {
    // The plain token leaves only in the returned JSON; the row gets its hash. Each user has one
    // token_hash, so the update is what ends the earlier token, once the surrounding transaction
    // is committed.
    const std::string token = RandomHex(32);
    auto statement = db->Prepare("UPDATE users SET token_hash = ?1 WHERE uid = ?2");
    statement.Bind(1, Sha256(token)).Bind(2, user.uid);
    statement.Step();
    return Json{{"uid", user.uid},           {"token", token},
                {"newUser", isNew},          {"firebaseToken", FirebaseToken(user.uid)},
                {"createdAtTimestamp", user.createdAt}, {"uid2Identity", user.uid2}};
  }

  // The signed-in caller, or a 401.
  User Caller(const engine::WebHeaders& headers) {
    auto it = headers.find("X-ACCESS-TOKEN");
    if (it == headers.end() || it->second.empty()) throw Refusal{401, "sign in first: no access token"};
    // token_hash is unique, so at most one row matches, and a NULL one matches no token.
    auto statement = db->Prepare("SELECT uid, created_at, uid2 FROM users WHERE token_hash = ?1");
    statement.Bind(1, Sha256(it->second));
    if (!statement.Step()) throw Refusal{401, "unknown access token"};
    return User{statement.ColumnText(0), statement.ColumnInt64(1), statement.ColumnText(2)};
  }

  // The hook has the last word: when it returns false the exception leaves the transaction
  // uncommitted and the client gets a 503 rather than a success that was not stored.
  void Commit(SqliteDatabase::Transaction& transaction) {
    if (options.beforeCommit && !options.beforeCommit()) throw Refusal{503, "the backend is stopping"};
    transaction.Commit();
  }

  // The request's player id once the games service vouches for it: knowing a player's id proves
  // nothing, its auth code is the proof, so neither a sign-in nor a forced binding goes without it.
  std::string VouchedPlayer(const Json& request) {
    // This runs before SignIn or BindTo opens its transaction, so the wait for the games service
    // does not hold one open. Handle's mutex is held meanwhile, so the callback must not call
    // Handle.
    const std::string playerId = TextField(request, "playerId");
    if (!options.gamesServiceVouches) return playerId;
    auto code = request.find("authCode");
    if (code == request.end() || !code->is_string() || code->get_ref<const std::string&>().empty())
      throw Refusal{401, "\"authCode\" is missing: the games service must vouch for the player"};
    // Auth codes have their own limit of 1024 bytes, as TextField would refuse those above 256.
    if (code->get_ref<const std::string&>().size() > 1024) throw Refusal{400, "\"authCode\" is too long"};
    if (!options.gamesServiceVouches(code->get<std::string>(), playerId))
      throw Refusal{401, "the games service does not vouch for this player"};
    return playerId;
  }

  // Finds the account of this subject or makes one, then issues its token. User, credential and
  // token share one transaction, so a failure midway cannot leave an account that no sign-in leads
  // to.
  Json SignIn(const char* provider, const std::string& subject) {
    SqliteDatabase::Transaction transaction(*db);
    std::optional<User> user;
    if (auto owner = OwnerOf(provider, subject)) user = FindUser(*owner);
    // A credential whose user row is gone also counts as new; Bind then points it at the fresh
    // account.
    const bool isNew = !user;
    if (isNew) {
      user = NewUser();
      Bind(provider, subject, user->uid);
    }
    Json data = IssueToken(*user, isNew);
    Commit(transaction);
    return data;
  }

  // Attaches a sign-in to the caller's account. An unowned one, or one the caller already has,
  // binds freely; one owned by another account needs force, otherwise the answer is a 409 and
  // nothing changes.
  Json BindTo(const engine::WebHeaders& headers, const char* provider, const std::string& subject, bool force) {
    SqliteDatabase::Transaction transaction(*db);
    const User caller = Caller(headers);
    if (auto owner = OwnerOf(provider, subject); owner && *owner != caller.uid && !force) {
      throw Refusal{409, "this sign-in belongs to another account"};
    }
    Bind(provider, subject, caller.uid);
    // The token that made this request stops working with the commit, so the client must go on
    // with the one in the answer.
    Json data = IssueToken(caller, false);
    Commit(transaction);
    return data;
  }

  // Paths are compared whole, and the returned JSON becomes "data" in the envelope. An endpoint
  // that writes must end in Commit, since its changes are not stored otherwise.
  Json Route(const std::string& path, const engine::WebHeaders& headers, const std::string& body) {
    if (path == "/auth/api/v1/tokens/provider/secret") {
      // The secret is the whole identity here: the same one leads back to the same account, and an
      // unseen one makes a new account.
      return SignIn(kAnonymous, TextField(ParseObject(body), "secret"));
    }
    if (path == "/auth/api/v1/tokens/provider/google-play-gaming") {
      return SignIn(kGame, VouchedPlayer(ParseObject(body)));
    }
    if (path == "/auth/api/v1/bindings/provider/google-play-gaming") {
      const Json request = ParseObject(body);
      return BindTo(headers, kGame, VouchedPlayer(request), ForcesBinding(request));
    }
    if (path == "/auth/api/v1/bindings/provider/unbind") {
      const char* provider = ProviderOfUnbindName(TextField(ParseObject(body), "provider"));
      if (!provider) throw Refusal{400, "unknown provider"};
      SqliteDatabase::Transaction transaction(*db);
      const User caller = Caller(headers);
      auto statement = db->Prepare("DELETE FROM credentials WHERE uid = ?1 AND provider = ?2");
      statement.Bind(1, caller.uid).Bind(2, provider);
      // Having no such credential is not an error: the delete then touches no row and the answer
      // is still true.
      statement.Step();
      Commit(transaction);
      return true;
    }
    if (path == "/auth/api/v1/renewals/token") {
      SqliteDatabase::Transaction transaction(*db);
      // Caller has to look up the old token before IssueToken overwrites its hash.
      Json data = IssueToken(Caller(headers), false);
      Commit(transaction);
      return data;
    }
    if (path == "/auth/api/v1/renewals/firebase") {
      // Nothing is written, so no transaction is needed, and the caller's access token stays
      // valid.
      const User caller = Caller(headers);
      return Json{{"uid", caller.uid}, {"firebaseToken", FirebaseToken(caller.uid)}};
    }
    if (path == "/auth/api/v1/tokens/delete") {
      SqliteDatabase::Transaction transaction(*db);
      const User caller = Caller(headers);
      // The tables declare no foreign keys, so nothing cascades: a new table that holds a uid
      // needs its own statement here. One transaction makes the three deletes take effect
      // together.
      for (const char* sql : {"DELETE FROM credentials WHERE uid = ?1", "DELETE FROM devices WHERE uid = ?1",
                              "DELETE FROM users WHERE uid = ?1"}) {
        auto statement = db->Prepare(sql);
        statement.Bind(1, caller.uid);
        statement.Step();
      }
      Commit(transaction);
      // A JSON string, where the unbind and device endpoints answer a boolean.
      return "true";
    }
    if (path == "/device/api/v1/devices") {
      // The whole body is kept as the record; only deviceId is picked out, as part of the row's
      // key. A repeated report from the same user and device replaces the earlier record and its
      // time.
      const Json record = ParseObject(body);
      const std::string deviceId = TextField(record, "deviceId");
      SqliteDatabase::Transaction transaction(*db);
      const User caller = Caller(headers);
      auto statement = db->Prepare(
          "INSERT INTO devices(uid, device_id, record, reported_at) VALUES(?1, ?2, ?3, ?4) "
          "ON CONFLICT(uid, device_id) DO UPDATE SET record = excluded.record, reported_at = excluded.reported_at");
      statement.Bind(1, caller.uid).Bind(2, deviceId).Bind(3, record.dump()).Bind(4, NowMs());
      statement.Step();
      Commit(transaction);
      return true;
    }
    // This must stay below the exact paths, which it would otherwise swallow.
    // "/auth/api/v1/tokens/provider/x" gets the 501, while "/auth/api/v1/x" falls through to the
    // 404.
    if (path.rfind(kAuth, 0) == 0 && path.find("/provider/") != std::string::npos) {
      throw Refusal{501, "this sign-in method is not offered by the development backend"};
    }
    throw Refusal{404, "no such endpoint"};
  }
};

// The steps depend on each other: the options give the paths, the folder must exist before the
// database opens in it, and the key file's place is derived from the database's. An exception here
// means no backend exists.
SaasBackend::SaasBackend(SaasBackendOptions options) : _impl(std::make_unique<Impl>()) {
  Impl& impl = *_impl;
  impl.options = std::move(options);
  if (impl.options.databaseFile.empty()) throw std::runtime_error("no database file given");
  if (impl.options.dataFolder.empty()) impl.options.dataFolder = impl.options.databaseFile.parent_path();
  std::error_code ec;
  fs::create_directories(impl.options.databaseFile.parent_path(), ec);
  impl.db = SqliteDatabase::OpenOrRebuild(impl.options.databaseFile,
                                         "every account it held (their players sign in as new accounts)");
  impl.db->ExecFixed(
      "CREATE TABLE IF NOT EXISTS users(uid TEXT PRIMARY KEY, created_at INTEGER NOT NULL, uid2 TEXT NOT NULL, "
      "token_hash TEXT UNIQUE) WITHOUT ROWID");
  // The primary key gives each sign-in a single owner, while one account may hold several. Bind's
  // ON CONFLICT names these same two columns, so they must change together.
  impl.db->ExecFixed(
      "CREATE TABLE IF NOT EXISTS credentials(provider TEXT NOT NULL, subject_hash TEXT NOT NULL, uid TEXT NOT NULL, "
      "PRIMARY KEY(provider, subject_hash)) WITHOUT ROWID");
  impl.db->ExecFixed(
      "CREATE TABLE IF NOT EXISTS devices(uid TEXT NOT NULL, device_id TEXT NOT NULL, record TEXT NOT NULL, "
      "reported_at INTEGER NOT NULL, PRIMARY KEY(uid, device_id)) WITHOUT ROWID");
  impl.LoadSigningKey();
}

// Defined here because destroying the unique_ptr needs the complete Impl.
SaasBackend::~SaasBackend() = default;

std::string SaasBackend::ErrorBody(int status, const std::string& message) {
  return Json{{"code", status}, {"message", message}}.dump();
}

BackendAnswer SaasBackend::Handle(const std::string& method, const std::string& path, const engine::WebHeaders& headers,
                                  const std::string& body) {
  try {
    if (method != "POST") throw Refusal{405, "every endpoint is a POST"};
    auto app = headers.find("X-APP-ID");
    if (app == headers.end() || app->second != _impl->options.appId) throw Refusal{403, "unknown app"};
    // Held from the token lookup to the commit, so two requests cannot interleave on the one
    // database connection. Requests refused above never wait for it.
    std::lock_guard lock(_impl->mutex);
    return {200, Envelope(_impl->Route(path, headers, body))};
  } catch (const Refusal& refusal) {
    return {refusal.status, ErrorBody(refusal.status, refusal.message)};
  } catch (const std::exception&) {
    // The exception's own text is withheld from the client. Failures of randomness, hashing and
    // signing end here too.
    return {500, ErrorBody(500, "the backend's store failed")};
  }
}

bool SaasBackend::VerifyFirebaseToken(const std::string& token, const std::string& uid) const {
  auto signedFor = FirebaseTokenUid(token);
  return signedFor && *signedFor == uid;
}

std::optional<std::string> SaasBackend::FirebaseTokenUid(const std::string& token) const {
  return CustomTokenUid(_impl->signingKey, token);
}

// Static and free of the database, so the key text alone is enough to check a token. The order is
// shape, signature, claims, expiry; the first failed step returns nothing.
std::optional<std::string> SaasBackend::CustomTokenUid(const std::string& signingKey, const std::string& token) {
  const std::size_t first = token.find('.');
  const std::size_t dot = token.rfind('.');
  // Two separate dots are needed. In "a.b.c" first is 1 and dot is 3, so "a.b" is the signed part
  // and "c" the signature; with a single dot both are equal.
  if (signingKey.empty() || first == std::string::npos || first == dot) return std::nullopt;
  const std::string expected = SignWith(signingKey, std::string_view(token).substr(0, dot));
  const std::string given = token.substr(dot + 1);
  // CRYPTO_memcmp takes the same time wherever the texts differ, so timing does not tell how much
  // of a guess was right. It reads equal lengths from both, hence the size check first.
  if (expected.size() != given.size() || CRYPTO_memcmp(expected.data(), given.data(), given.size()) != 0)
    return std::nullopt;
  // The claims are parsed only after the signature matched. For "a.b.c" this takes one character
  // from position 2, the "b".
  const Json claims = engine::ParseJsonOrDiscarded(Base64UrlDecode(token.substr(first + 1, dot - first - 1)));
  if (!claims.is_object() || !claims.contains("uid") || !claims["uid"].is_string()) return std::nullopt;
  const auto exp = claims.find("exp");
  // A missing or non-integer exp is refused, and so is the exact moment of expiry: exp 4600 fails
  // from 4600000 ms on.
  if (exp == claims.end() || !exp->is_number_integer() || exp->get<std::int64_t>() * 1000 <= NowMs()) return std::nullopt;
  std::string uid = claims["uid"].get<std::string>();
  if (uid.empty()) return std::nullopt;
  return uid;
}

// The reason for a failure is dropped and the result is empty; CustomTokenUid refuses every token
// under an empty key, so an unreadable file verifies nothing.
std::string SaasBackend::ReadSigningKey(const std::filesystem::path& keyFile) {
  std::string why;
  return ReadKeyFile(keyFile, &why);
}

}  // namespace platform::backend
