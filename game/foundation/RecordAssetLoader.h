#pragma once
// Typed configuration records as packaged assets. A record class opts in by offering
//
//   static std::shared_ptr<GloryConfig> FromAssetText(std::string_view text);  // throws on bad text
//
// and its catalogue entry names the loader "record:" + the class name (TypeNames::NameOf):
//
//   {"key": "GameConfigs/GloryConfig", "path": "GameConfigs/GloryConfig.json", "type": "record:GloryConfig"}
//
// A record that loads other assets while it decodes (sprites named by key) also declares
//   static constexpr bool kDecodeOnMainThread = true;
//
// The loader is registered the first time the game asks for the type (GameAssetManager does
// that before every load of T), so a new record class needs no table entry anywhere.
// Decoding runs on the asset workers: FromAssetText must touch no shared state.
#include <concepts>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/assets/AssetLoaders.h"
#include "game/foundation/TypeNames.h"

namespace game {

template <class T>
concept PackagedRecord = requires(std::string_view text) {
  { T::FromAssetText(text) } -> std::same_as<std::shared_ptr<T>>;
};

class RecordAssetLoader {
 public:
  static constexpr std::string_view kTypePrefix = "record:";
  // Records are small; anything bigger is not one.
  static constexpr std::size_t kMaxRecordBytes = std::size_t{16} * 1024 * 1024;

  template <class T>
  static std::string AssetTypeOf() {
    return std::string(kTypePrefix) + TypeNames::NameOf<T>();
  }

  template <PackagedRecord T>
  static void Ensure() {
    static std::once_flag once;
    std::call_once(once, [] {
      constexpr bool mainThread = requires { requires T::kDecodeOnMainThread; };
      Register(AssetTypeOf<T>(), typeid(T), mainThread, [](std::string_view text) -> engine::AssetObject {
        std::shared_ptr<T> record = T::FromAssetText(text);
        if (!record) throw std::runtime_error("the record text gave nothing");
        return engine::AssetObject(std::move(record));
      });
    });
  }

 private:
  static void Register(std::string type, std::type_index produces, bool mainThreadOnly,
                       std::function<engine::AssetObject(std::string_view)> decode);
};

}  // namespace game
