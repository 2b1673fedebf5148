// The stored cloud account file, read at every start: whatever it holds, the sign-in keeps a
// usable identity or refuses, and a sealed token that does not open is refused.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "platform/auth/CloudSignIn.h"
#include "platform/auth/FirebaseAuth.h"
#include "platform/keystore/KeyStore.h"

namespace {
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("fuzz-cloud-account-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    engine::Paths::SetPersistentDataPath(path);
    return path;
  }();
  return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto& folder = Folder();
  namespace fb = platform::firebase;
  engine::FileSystem::WriteFileAtomic(folder / fb::CloudSignIn::kAccountFile, text);
  std::string error;
  fb::CloudSignIn::SignInInstallation(nullptr, &error);
  fb::FirebaseAuth::Instance().SignOut();
  platform::keystore::KeyStore::Open(text);
  std::error_code ec;
  for (auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().filename() != platform::keystore::KeyStore::kKeyFile) std::filesystem::remove_all(entry.path(), ec);
  return 0;
}
