/*
 * Encrypts short secrets into printable text and back, with one 32-byte key kept in a file. Seal
 * and Prepare get the key through LoadOrMakeKey, which reads the file, moves a damaged one aside
 * and creates a new one if needed. Open goes straight to ReadKey, so opening a value never creates
 * or moves a key. The key is read from disk on each call rather than cached, and the mutex is held
 * only for that step, not for the encryption.
 */
#include "platform/keystore/KeyStore.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"

namespace platform::keystore {

namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;
constexpr std::string_view kPrefix = "v1:";

using Key = std::array<unsigned char, kKeyBytes>;
std::mutex gMutex;

// The key file as found: a key, nothing yet, or a file that is not one. Special files and links
// out of the folder are never opened, so a FIFO cannot hang the start nor a device feed it.
struct KeyFile {
  enum class State { Missing, Ready, Damaged, Unreadable } state = State::Missing;
  Key key{};
  std::string why;
};

KeyFile ReadKey(const std::filesystem::path& path) {
  KeyFile file;
  auto entry = engine::FileSystem::InspectStoreFile(path.parent_path(), path, &file.why);
  if (entry == engine::FileSystem::StoreEntry::Missing) return file;
  if (entry == engine::FileSystem::StoreEntry::Unusable) {
    file.state = KeyFile::State::Damaged;
    return file;
  }
  auto bytes = engine::FileSystem::ReadBytes(path, kKeyBytes);
  if (!bytes) {
    // Over the size of a key is damage; a refused read (permissions) may pass by the next start.
    auto size = engine::FileSystem::FileSize(path);
    file.state = size && *size > kKeyBytes ? KeyFile::State::Damaged : KeyFile::State::Unreadable;
    file.why = bytes.error;
    return file;
  }
  // The copy below fills a fixed 32-byte array, so the size must match exactly: a 20-byte file
  // left by an interrupted write counts as Damaged.
  if (bytes->size() != kKeyBytes) {
    file.state = KeyFile::State::Damaged;
    file.why = std::to_string(bytes->size()) + " bytes where a key has " + std::to_string(kKeyBytes);
    return file;
  }
  std::copy(bytes->begin(), bytes->end(), file.key.begin());
  file.state = KeyFile::State::Ready;
  return file;
}

// A damaged key opens nothing: it is moved aside (kept, named in the log) so a new key can take
// its place. A key file that cannot be read is left as it is and is an error.
std::optional<Key> KeyOrNothing(const std::filesystem::path& path, std::string* error) {
  // An empty result has two meanings, told apart by the error text: untouched, the path is free
  // for a new key (Missing, or Damaged and moved aside); filled in, the caller must stop, since
  // making a key would not be right.
  KeyFile file = ReadKey(path);
  if (file.state == KeyFile::State::Ready) return file.key;
  if (file.state == KeyFile::State::Unreadable) {
    if (error) *error = "the key store cannot be read: " + file.why;
    return std::nullopt;
  }
  if (file.state == KeyFile::State::Damaged) {
    std::string keepError;
    auto kept = engine::FileSystem::KeepAside(path, /*move=*/true, 3, &keepError);
    if (!kept) {
      if (error) *error = "the key store is damaged (" + file.why + ") and cannot be moved aside: " + keepError;
      return std::nullopt;
    }
    engine::Log::Error("[KeyStore] cannot use '" + path.string() + "' (" + file.why + "); it was kept as '" +
                       kept->string() + "' and a new key is made");
  }
  return std::nullopt;
}

// Made owner-only from its creation, and never replaced: a second process racing here reads
// the winner's key.
Key LoadOrMakeKey() {
  const std::filesystem::path path = KeyStore::KeyPath();
  std::string error;
  if (auto key = KeyOrNothing(path, &error)) return *key;
  // Unreadable or immovable key files end here, before anything is created, so values sealed under
  // an existing key are not orphaned by a new one.
  if (!error.empty()) throw std::runtime_error(error);
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  Key key;
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) throw std::runtime_error("no random key");
  // O_EXCL makes the open fail if anything already has this name, so an existing key is not
  // overwritten; the lines below then try to use that file's key.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    if (KeyFile existing = ReadKey(path); existing.state == KeyFile::State::Ready) return existing.key;
    throw std::runtime_error("cannot create the key file");
  }
  // The key counts as written only after fsync succeeds, because a value sealed under a key that
  // is lost in a crash could not be opened again.
  const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
  ::close(fd);
  // A partial file is removed, or the next call would find it with the wrong size and treat it as
  // a damaged key.
  if (!written) {
    std::filesystem::remove(path, ec);
    throw std::runtime_error("cannot write the key file");
  }
  return key;
}

std::string Base64(const std::vector<unsigned char>& bytes) {
  // Every 3 bytes, or a remainder of them, become 4 characters: 33 bytes give 44. EVP_EncodeBlock
  // also writes a closing zero, which lands on the string's own terminator and is not counted in
  // n.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::optional<std::vector<unsigned char>> Unbase64(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::vector<unsigned char> out(3 * text.size() / 4);
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  std::size_t size = static_cast<std::size_t>(n);
  // EVP_DecodeBlock counts the padding as zero bytes.
  if (text.back() == '=') --size;
  // Each padding sign stands for one byte that was not in the input: "QQ==" decodes to n = 3, and
  // the two signs bring the size down to 1.
  if (text.size() >= 2 && text[text.size() - 2] == '=') --size;
  out.resize(size);
  return out;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

}  // namespace

// Runs the same key step as Seal, so a key problem shows up before there is a secret to seal; the
// exception becomes false plus its text.
bool KeyStore::Prepare(std::string* error) {
  std::lock_guard lock(gMutex);
  try {
    LoadOrMakeKey();
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

std::filesystem::path KeyStore::KeyPath() { return engine::Paths::PersistentDataPath() / kKeyFile; }

std::string KeyStore::Seal(std::string_view secret) {
  Key key;
  {
    std::lock_guard lock(gMutex);
    key = LoadOrMakeKey();
  }
  // Layout is nonce, cipher text, tag. GCM keeps the text's length, so a 5-byte secret takes 12 +
  // 5 + 16 = 33 bytes, with the tag starting at offset 17.
  std::vector<unsigned char> out(kNonceBytes + secret.size() + kTagBytes);
  // The nonce must be new for each call, since repeating one under the same key breaks GCM's
  // protection. It also makes two seals of the same secret differ.
  if (RAND_bytes(out.data(), static_cast<int>(kNonceBytes)) != 1) throw std::runtime_error("no random nonce");
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  int length = 0;
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), out.data()) != 1 ||
      EVP_EncryptUpdate(ctx.get(), out.data() + kNonceBytes, &length,
                        reinterpret_cast<const unsigned char*>(secret.data()), static_cast<int>(secret.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), out.data() + kNonceBytes + length, &length) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes),
                          out.data() + kNonceBytes + secret.size()) != 1) {
    throw std::runtime_error("sealing failed");
  }
  return std::string(kPrefix) + Base64(out);
}

std::optional<std::string> KeyStore::Open(std::string_view sealed) {
  if (sealed.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  auto bytes = Unbase64(sealed.substr(kPrefix.size()));
  // Nonce and tag alone take 28 bytes. Anything shorter would make the unsigned subtraction for
  // textBytes wrap around; exactly 28 is a sealed empty secret.
  if (!bytes || bytes->size() < kNonceBytes + kTagBytes) return std::nullopt;
  std::optional<Key> key;
  {
    std::lock_guard lock(gMutex);
    if (KeyFile file = ReadKey(KeyPath()); file.state == KeyFile::State::Ready) key = file.key;
  }
  if (!key) return std::nullopt;
  const std::size_t textBytes = bytes->size() - kNonceBytes - kTagBytes;
  std::string plain(textBytes, '\0');
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  int length = 0;
  // The tag has to be set before the final step, which is where it is checked. Until that succeeds
  // the bytes in plain are unverified, so a wrong key or a changed byte returns nothing instead of
  // them.
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), bytes->data()) != 1 ||
      EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &length,
                        bytes->data() + kNonceBytes, static_cast<int>(textBytes)) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes),
                          bytes->data() + kNonceBytes + textBytes) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + length, &length) != 1) {
    return std::nullopt;
  }
  return plain;
}

}  // namespace platform::keystore
