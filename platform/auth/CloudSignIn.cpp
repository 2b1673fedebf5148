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

engine::Json ReadAccounts() {
  auto text = engine::FileSystem::ReadText(AccountPath(), kMaxAccountFileBytes);
  if (!text) return engine::Json::object();
  engine::Json accounts = engine::Json::parse(*text, nullptr, false);
  return accounts.is_object() ? accounts : engine::Json::object();
}

std::optional<Account> StoredAccount(const std::string& store, bool needsToken) {
  const engine::Json accounts = ReadAccounts();
  auto it = accounts.find(store);
  if (it == accounts.end() || !it->is_object()) return std::nullopt;
  auto uid = it->find("uid");
  if (uid == it->end() || !uid->is_string() || !IsValidDocumentName(uid->get<std::string>())) return std::nullopt;
  Account account{uid->get<std::string>(), {}};
  if (needsToken) {
    auto sealed = it->find("token");
    if (sealed == it->end() || !sealed->is_string()) return std::nullopt;
    auto token = keystore::KeyStore::Open(sealed->get<std::string>());
    if (!token || token->empty()) return std::nullopt;  // another machine's key, or changed
    account.token = std::move(*token);
  }
  return account;
}

bool StoreAccount(const std::string& store, const Account& account, std::string* error) {
  engine::Json accounts = ReadAccounts();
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
  engine::Json answer = engine::Json::parse(response.body, nullptr, false);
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
    std::optional<Account> account = StoredAccount(store, remote != nullptr);
    if (!account) {
      account = remote ? SignUp(*remote, error) : Account{LocalUserId(), {}};
      if (!account) return false;
      std::string writeError;
      // Unstored, the account would be new at every start; still usable for this run.
      if (!StoreAccount(store, *account, &writeError)) engine::Log::Warning("cloud account not stored: " + writeError);
    }
    if (remote) remote->SetToken(account->token);
    FirebaseAuth::Instance().SignIn(account->userId);
    return true;
  } catch (const std::exception& e) {
    *error = e.what();
    return false;
  }
}

}  // namespace platform::firebase
