#pragma once
// Upload switches of remote key "upload_config". The record uploads do not consult them yet.
#include <string>

namespace game {

class UploadConfig {
 public:
  static constexpr const char* remoteKey = "upload_config";

  bool upload_db = true;
  bool upload_firestore = true;

  // Both switches on: the key's registered default and the fallback of an unusable text.
  static UploadConfig CreateDefaultConfig() { return UploadConfig(); }
  static UploadConfig Parse(const std::string& text);
  std::string ToJsonText() const;
};

}  // namespace game
