#include "game/foundation/NativeDataBase.h"

#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "game/foundation/FileTools.h"
#include "platform/firebase/Crashlytics.h"

namespace game::detail {

std::filesystem::path NativeDataFiles::PathFor(const std::string& className) {
  return engine::Paths::PersistentDataPath() / "NativeData" / (className + ".json");
}

bool NativeDataFiles::Exists(const std::filesystem::path& path) { return engine::FileSystem::IsFile(path); }

std::string NativeDataFiles::Read(const std::filesystem::path& path) { return FileTools::ReadTextFile(path); }

void NativeDataFiles::Write(const std::filesystem::path& path, const std::string& text) {
  FileTools::WriteTextFile(path, text);
}

void NativeDataFiles::Report(const std::string& fullName, const char* suffix, std::exception_ptr error) {
  auto& crash = platform::firebase::Crashlytics::Instance();
  crash.Log(fullName + suffix);
  crash.RecordException(error);
}

}  // namespace game::detail
