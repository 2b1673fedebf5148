#pragma once
// Service header.
// Secrets at rest (tokens, credentials): sealed with AES-256-GCM under a key that only this
// desktop user can read. The phone keeps that key in its hardware key store; here it is an
// owner-only file in the persistent folder, made on first use. A sealed value is text
// ("v1:" + base64 of nonce, cipher text and tag), so it fits in JSON and preference files.
// Thread-safe.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::keystore {

class KeyStore {
 public:
  static constexpr const char* kKeyFile = "keystore.key";

  // Throws std::runtime_error when the key cannot be read or made.
  static std::string Seal(std::string_view secret);
  // Nothing when the text was not sealed by this installation's key or was changed.
  static std::optional<std::string> Open(std::string_view sealed);

  // Makes sure a key is there to seal with: a damaged key file (wrong size, a special file, a
  // link out of the folder) is moved aside with a log line naming it and a new key made. False
  // with the reason when the key file cannot be read (it is left as it is, for a later start).
  static bool Prepare(std::string* error = nullptr);

  // The key file of the current persistent folder.
  static std::filesystem::path KeyPath();
};

}  // namespace platform::keystore
