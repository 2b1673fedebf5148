#include "platform/auth/CloudSignIn.h"

#include <filesystem>
#include <random>

#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "engine/storage/Paths.h"
#include "platform/firestore/DocumentBackend.h"
#include "platform/auth/FirebaseAuth.h"
#include "platform/keystore/KeyStore.h"

namespace platform::firebase {

namespace {

constexpr std::size_t kMaxAccountFileBytes = 64 * 1024;

struct Account {
  std::string userId;
  std::string token;  // empty for the embedded store
};

std::filesystem::path AccountPath() { return engine::Paths::PersistentDataPath() / CloudSignIn::kAccountFile; }

// The account file as read. A damaged one (not JSON, cut short, a special file, a link out of the
// folder) is kept aside and named in the log before anything replaces it; one that cannot be read
// is left untouched, and nobody is signed in, so no new identity takes the stored one's place.
struct AccountFile {
  engine::Json accounts = engine::Json::object();
  std::string unreadable;  // why the file could not be read; empty when it was read or is missing
};

void KeepAccountFile(bool move, const std::string& why) {
  std::string keepError;
  auto kept = engine::FileSystem::KeepAside(AccountPath(), move, 3, &keepError);
  engine::Log::Error("[CloudSignIn] cannot use '" + AccountPath().string() + "' (" + why + "); " +
                     (kept ? "it was kept as '" + kept->string() + "'" : "it could not be kept: " + keepError));
}

AccountFile ReadAccounts() {
  AccountFile file;
  const auto path = AccountPath();
  std::string why;
  auto entry = engine::FileSystem::InspectStoreFile(engine::Paths::PersistentDataPath(), path, &why);
  if (entry == engine::FileSystem::StoreEntry::Missing) return file;
  if (entry == engine::FileSystem::StoreEntry::Unusable) {
    KeepAccountFile(/*move=*/true, why);
    return file;
  }
  auto text = engine::FileSystem::ReadText(path, kMaxAccountFileBytes);
  if (!text) {
    auto size = engine::FileSystem::FileSize(path);
    if (!size || *size <= kMaxAccountFileBytes) {
      file.unreadable = text.error;
      return file;
    }
    KeepAccountFile(/*move=*/false, text.error);
    return file;
  }
  engine::Json accounts = engine::ParseJsonOrDiscarded(*text);
  if (!accounts.is_object()) {
    KeepAccountFile(/*move=*/false, "not a JSON object");
    return file;
  }
  file.accounts = std::move(accounts);
  return file;
}

// The account stored for `store`; nothing with `why` set when there is one that cannot be used.
std::optional<Account> StoredAccount(const engine::Json& accounts, const std::string& store, bool needsToken,
                                     std::string& why) {
  auto it = accounts.find(store);
  if (it == accounts.end()) return std::nullopt;
  why = "the account of " + store + " is not usable";
  if (!it->is_object()) return std::nullopt;
  auto uid = it->find("uid");
  if (uid == it->end() || !uid->is_string() || !IsValidDocumentName(uid->get<std::string>())) return std::nullopt;
  Account account{uid->get<std::string>(), {}};
  if (needsToken) {
    auto sealed = it->find("token");
    if (sealed == it->end() || !sealed->is_string()) return std::nullopt;
    auto token = keystore::KeyStore::Open(sealed->get<std::string>());
    if (!token || token->empty()) {
      why = "the token of " + store + " does not open under this installation's key";
      return std::nullopt;
    }
    account.token = std::move(*token);
  }
  why.clear();
  return account;
}

bool StoreAccount(engine::Json accounts, const std::string& store, const Account& account, std::string* error) {
  engine::Json entry = {{"uid", account.userId}};
  if (!account.token.empty()) entry["token"] = keystore::KeyStore::Seal(account.token);
  accounts[store] = std::move(entry);
  std::error_code ec;
  std::filesystem::create_directories(AccountPath().parent_path(), ec);
  return engine::FileSystem::WriteFileAtomic(AccountPath(), accounts.dump(2), error);
}

std::string LocalUserId() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof(kAlphabet)) - 2);
  std::string id(28, 'A');
  for (char& c : id) c = kAlphabet[pick(device)];
  return id;
}

std::optional<Account> SignUp(CloudConnection& remote, std::string* error) {
  CloudResponse response;
  try {
    response = remote.Send("POST", "/v1/accounts:signUp", "{}");
  } catch (const std::exception& e) {
    *error = e.what();
    return std::nullopt;
  }
  engine::Json answer = engine::ParseJsonOrDiscarded(response.body);
  if (response.status != 200 || !answer.is_object() || !answer.contains("localId") || !answer["localId"].is_string() ||
      !answer.contains("idToken") || !answer["idToken"].is_string()) {
    *error = "the cloud server refused the sign-up (" + std::to_string(response.status) + ")";
    return std::nullopt;
  }
  Account account{answer["localId"].get<std::string>(), answer["idToken"].get<std::string>()};
  if (!IsValidDocumentName(account.userId) || account.token.empty()) {
    *error = "the cloud server gave an unusable account";
    return std::nullopt;
  }
  return account;
}

}  // namespace

bool CloudSignIn::SignInInstallation(CloudConnection* remote, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  const std::string store = remote ? remote->BaseUrl() : std::string(kEmbeddedStore);
  try {
    AccountFile file = ReadAccounts();
    if (!file.unreadable.empty()) {
      *error = "the stored cloud account cannot be read, so it is left as it is: " + file.unreadable;
      return false;
    }
    // A token is sealed before it is stored: without a key to seal with, a new account would be
    // made again at every start.
    if (remote && !keystore::KeyStore::Prepare(error)) return false;
    std::string unusable;
    std::optional<Account> account = StoredAccount(file.accounts, store, remote != nullptr, unusable);
    if (!account) {
      account = remote ? SignUp(*remote, error) : Account{LocalUserId(), {}};
      if (!account) return false;
      // The identity it replaces stays in the kept copy.
      if (!unusable.empty()) KeepAccountFile(/*move=*/false, unusable);
      std::string writeError;
      // Unstored, the account would be new at every start; still usable for this run.
      if (!StoreAccount(std::move(file.accounts), store, *account, &writeError))
        engine::Log::Warning("cloud account not stored: " + writeError);
    }
    if (remote) remote->SetToken(account->token);
    FirebaseAuth::Instance().SignIn(account->userId);
    return true;
  } catch (const std::exception& e) {
    *error = e.what();
    return false;
  }
}

void CloudSignIn::AcceptCustomTokens(std::shared_ptr<CloudConnection> remote) {
  if (!remote) return;
  std::weak_ptr<CloudConnection> weak = remote;
  FirebaseAuth::Instance().SetCustomTokenVerifier([weak](const std::string& token) -> std::optional<std::string> {
    auto connection = weak.lock();
    if (!connection) return std::nullopt;
    CloudResponse response;
    try {
      response = connection->Send("POST", "/v1/accounts:signInWithCustomToken", engine::Json{{"token", token}}.dump());
    } catch (const std::exception& e) {
      engine::Log::Warning(std::string("[CloudSignIn] custom-token sign-in failed: ") + e.what());
      return std::nullopt;
    }
    const engine::Json answer = engine::ParseJsonOrDiscarded(response.body);
    if (response.status != 200 || !answer.is_object() || !answer.contains("localId") || !answer["localId"].is_string() ||
        !answer.contains("idToken") || !answer["idToken"].is_string()) {
      engine::Log::Warning("[CloudSignIn] the cloud server refused the custom token (" + std::to_string(response.status) +
                           ")");
      return std::nullopt;
    }
    connection->SetToken(answer["idToken"].get<std::string>());
    return answer["localId"].get<std::string>();
  });
}

}  // namespace platform::firebase
