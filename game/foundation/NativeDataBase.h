#pragma once
// Records that exist once per installation, each kept as one indented JSON file,
// "NativeData/<ClassName>.json" in the persistent folder. The instance is read on first
// use (a missing or bad file gives a fresh record; a bad one is reported to the crash
// reporter) and written back by Save. Main thread.
//
//   class PopupWindowData : public NativeDataBase<PopupWindowData> { public: int shown = 0; };
//   SPOTDIFF_JSON_FIELDS(PopupWindowData, shown)
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/ResetRegistry.h"
#include "game/foundation/SerializeTools.h"
#include "game/foundation/TypeNames.h"

namespace game {

namespace detail {

// The parts of the store that do not depend on the record class.
class NativeDataFiles {
 public:
  static std::filesystem::path PathFor(const std::string& className);
  static bool Exists(const std::filesystem::path& path);
  static std::string Read(const std::filesystem::path& path);
  static void Write(const std::filesystem::path& path, const std::string& text);
  // The crash-report log line "<fullName><suffix>" and a non-fatal report of the error.
  static void Report(const std::string& fullName, const char* suffix, std::exception_ptr error);
};

}  // namespace detail

template <class T>
class NativeDataBase {
 public:
  NativeDataBase() = default;
  NativeDataBase(const NativeDataBase&) = default;
  NativeDataBase(NativeDataBase&&) = default;
  NativeDataBase& operator=(const NativeDataBase&) = default;
  NativeDataBase& operator=(NativeDataBase&&) = default;
  virtual ~NativeDataBase() = default;

  static T& Instance() {
    if (!Storage()) {
      static const bool registered = engine::ResetRegistry::Register([] { ResetInstance(); });
      (void)registered;
      Rade();
      Storage()->Init();
    }
    return *Storage();
  }

  // Fixed at first use.
  static const std::filesystem::path& FilePath() {
    std::filesystem::path& path = PathStorage();
    if (path.empty()) path = detail::NativeDataFiles::PathFor(TypeNames::NameOf<T>());
    return path;
  }

  // Reads the file into the instance, or makes a new one.
  static void Rade() {
    std::filesystem::path path = FilePath();
    if (detail::NativeDataFiles::Exists(path)) {
      try {
        Storage() = std::make_unique<T>(SerializeTools::StringToObj<T>(detail::NativeDataFiles::Read(path)));
      } catch (...) {
        detail::NativeDataFiles::Report(TypeNames::FullNameOf<T>(), " Read Persistent File Exception",
                                        std::current_exception());
      }
    }
    if (!Storage()) Storage() = std::make_unique<T>();
  }

  // Runs once after the instance was read or made.
  virtual void Init() {}

  virtual void Save() {
    try {
      detail::NativeDataFiles::Write(FilePath(), SerializeTools::ObjToString(Instance(), Formatting::Indented));
    } catch (...) {
      detail::NativeDataFiles::Report(TypeNames::FullNameOf<T>(), " Save Exception", std::current_exception());
    }
  }

  // Drops the instance and the path, so the next use reads the file again (tests).
  static void ResetInstance() {
    Storage().reset();
    PathStorage().clear();
  }

 private:
  static std::filesystem::path& PathStorage() {
    static std::filesystem::path path;
    return path;
  }
  static std::unique_ptr<T>& Storage() {
    static std::unique_ptr<T> instance;
    return instance;
  }
};

}  // namespace game
