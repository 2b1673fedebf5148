#include "platform/gamesservice/ServerAuthCode.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <stdexcept>
#include <string_view>

#include "engine/storage/FileSystem.h"

namespace platform::gamesservice {
namespace {

constexpr std::string_view kPrefix = "4/s.";
constexpr std::size_t kKeyDigits = 64;
constexpr std::size_t kMaxCodeLength = 512;

std::string Hex(const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

std::optional<std::string> Unhex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = digit(text[i]), low = digit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
  }
  return out;
}

std::string RandomHex(std::size_t bytes) {
  unsigned char raw[64];
  if (bytes > sizeof raw || RAND_bytes(raw, static_cast<int>(bytes)) != 1) throw std::runtime_error("no randomness");
  return Hex(raw, bytes);
}

std::string Mac(const std::string& key, std::string_view text) {
  unsigned char out[EVP_MAX_MD_SIZE];
  std::size_t size = 0;
  if (!EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, key.data(), key.size(),
                 reinterpret_cast<const unsigned char*>(text.data()), text.size(), out, sizeof out, &size)) {
    throw std::runtime_error("signing failed");
  }
  return Hex(out, size);
}

}  // namespace

std::string ReadServerAuthKey(const std::filesystem::path& file, std::string* why) {
  auto text = engine::FileSystem::ReadText(file, 128);
  if (!text) {
    if (why) *why = text.error;
    return {};
  }
  std::string key = *text;
  while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
  if (key.size() != kKeyDigits || key.find_first_not_of("0123456789abcdef") != std::string::npos) {
    if (why) *why = "it holds no key of 64 hex digits";
    return {};
  }
  return key;
}

std::string CreateServerAuthKey(const std::filesystem::path& file) {
  const std::string key = RandomHex(kKeyDigits / 2);
  // Made with its final mode before the key is written, so the key is never readable by others.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) throw std::runtime_error("cannot create " + file.string());
  ::close(fd);
  std::string why;
  if (!engine::FileSystem::WriteFileAtomic(file, key + "\n", &why)) throw std::runtime_error(why);
  return key;
}

std::string SignServerAuthCode(const std::string& key, const std::string& playerId, std::int64_t nowSeconds) {
  const std::string body = std::string(kPrefix) +
                           Hex(reinterpret_cast<const unsigned char*>(playerId.data()), playerId.size()) + "." +
                           std::to_string(nowSeconds + kServerAuthCodeLifetimeSeconds) + "." + RandomHex(16);
  return body + "." + Mac(key, body);
}

std::optional<std::string> ServerAuthCodeVerifier::Redeem(const std::string& code, std::int64_t nowSeconds) {
  if (_key.empty() || code.size() > kMaxCodeLength || code.rfind(kPrefix, 0) != 0) return std::nullopt;
  const std::size_t macAt = code.rfind('.');
  const std::string_view body = std::string_view(code).substr(0, macAt);
  const std::string expected = Mac(_key, body);
  const std::string_view mac = std::string_view(code).substr(macAt + 1);
  if (mac.size() != expected.size() || CRYPTO_memcmp(mac.data(), expected.data(), mac.size()) != 0) return std::nullopt;
  // Signed by the key: player.expiry.nonce after the prefix.
  const std::string_view fields = body.substr(kPrefix.size());
  const std::size_t first = fields.find('.');
  const std::size_t second = fields.find('.', first + 1);
  if (first == std::string_view::npos || second == std::string_view::npos) return std::nullopt;
  const std::optional<std::string> player = Unhex(fields.substr(0, first));
  const std::string expiryText(fields.substr(first + 1, second - first - 1));
  const std::string nonce(fields.substr(second + 1));
  if (!player || player->empty() || expiryText.empty() || expiryText.size() > 18 ||
      expiryText.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const std::int64_t expiry = std::stoll(expiryText);
  // A code from later than now is refused too: the issuer's clock or the code is wrong.
  if (nowSeconds >= expiry || expiry - nowSeconds > kServerAuthCodeLifetimeSeconds) return std::nullopt;
  std::lock_guard lock(_mutex);
  for (auto it = _used.begin(); it != _used.end();) it = it->second <= nowSeconds ? _used.erase(it) : std::next(it);
  if (!_used.emplace(nonce, expiry).second) return std::nullopt;
  return player;
}

}  // namespace platform::gamesservice
