// The content records a content root serves: every list and record parser, the collections' and
// the postcard events' (schedule, bundle texts, built-in library) included.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/catalogue/DifferenceLibraryIgnoreConfig.h"
#include "game/catalogue/DifferenceLibraryPic.h"
#include "game/catalogue/LevelData.h"
#include "game/catalogue/MainReplaceConfig.h"
#include "game/catalogue/PackageLevelConfig.h"
#include "game/catalogue/SpecialLevelConfig.h"
#include "game/collections/AtlasConfig.h"
#include "game/collections/EventLevelDifficulty.h"
#include "game/collections/EventLevelPic.h"
#include "game/collections/EventResource.h"
#include "game/collections/JXEventLibraryLevelConfig.h"
#include "game/collections/LTow.h"
#include "game/collections/PostcardEvent.h"
#include "game/collections/PostcardLevelConfig.h"
#include "game/foundation/SerializeTools.h"

namespace {

// The event texts are read with the general JSON reader, which throws on what it refuses.
template <class T>
void Read(std::string_view text) {
  try {
    game::SerializeTools::ObjToString(game::SerializeTools::StringToObj<T>(text));
  } catch (const std::exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto r = game::LevelData::Parse(text)) r->ToJson();
  if (auto r = game::DifferenceLibraryConfig::Parse(text)) r->ToJson();
  if (auto r = game::DifferenceLibraryIgnoreConfig::Parse(text)) r->ToJson();
  if (auto r = game::SpecialLevelConfig::Parse(text)) r->ToJson();
  if (auto r = game::MainReplaceConfig::Parse(text)) r->ToJson();
  if (auto r = game::PackageLevelConfig::Parse(text)) r->ToJson();
  if (auto r = game::AtlasConfig::Parse(text)) r->ToJson();
  if (auto r = game::AtlasLevelConfig::Parse(text)) r->ToJson();
  Read<std::vector<game::PostcardEvent>>(text);
  Read<game::LTow>(text);
  Read<std::vector<game::PostcardLevelConfig>>(text);
  Read<std::vector<game::EventLevelPic>>(text);
  Read<game::JXEventLibraryLevelConfig>(text);
  Read<game::EventLevelDifficulty>(text);
  game::EventResource::ParseDataTime(std::string(text));
  return 0;
}
