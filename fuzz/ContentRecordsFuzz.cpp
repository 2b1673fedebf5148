// The content records a content root serves: every list and record parser, the collections' included.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/catalogue/DifferenceLibraryIgnoreConfig.h"
#include "game/catalogue/DifferenceLibraryPic.h"
#include "game/catalogue/LevelData.h"
#include "game/catalogue/MainReplaceConfig.h"
#include "game/catalogue/PackageLevelConfig.h"
#include "game/catalogue/SpecialLevelConfig.h"
#include "game/collections/AtlasConfig.h"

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
  return 0;
}
