/*
 * Wraps a record's decode function in an asset loader that reads the requested file as text and
 * hands it over.
 */
#include "game/foundation/RecordAssetLoader.h"

#include <stdexcept>

#include "engine/storage/FileSystem.h"

namespace game {

void RecordAssetLoader::Register(std::string type, std::type_index produces, bool mainThreadOnly,
                                 std::function<engine::AssetObject(std::string_view)> decode) {
  engine::AssetLoader loader;
  loader.type = std::move(type);
  loader.produces = {produces};
  loader.mainThreadOnly = mainThreadOnly;
  loader.load = [decode = std::move(decode)](const engine::AssetLoadRequest& request) {
    auto text = engine::FileSystem::ReadText(request.file, kMaxRecordBytes);
    // A file that cannot be read fails the load by exception, as bad record text does.
    if (!text) throw std::runtime_error(text.error);
    return decode(*text);
  };
  engine::AssetLoaders::Register(std::move(loader));
}

}  // namespace game
