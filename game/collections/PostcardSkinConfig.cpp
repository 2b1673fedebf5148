/*
 * Turns the packaged JSON text of the slot looks into a config with ready sprites and colours. The
 * text is first decoded into a plain record of strings, then each sprite key goes through
 * PackagedSprite and each colour through ParseHexColor.
 */
#include "game/collections/PostcardSkinConfig.h"

#include <string>

#include "game/foundation/PackagedRecordJson.h"

namespace game {
namespace {

// Colours start as white, so a field that keeps its default still gives ParseHexColor a valid
// text; sprite keys start empty.
struct PostcardSkinText {
  std::string hardPlusPlusSprite, hardPlusPlusBgColor = "#FFFFFF";
  std::string hardPlusSprite, hardPlusBgColor = "#FFFFFF";
  std::string hardSprite, hardBgColor = "#FFFFFF";
  std::string normalSprite, normalBgColor = "#FFFFFF";
  std::string easySprite, easyBgColor = "#FFFFFF";
  std::string selectSprite, selectBgColor = "#FFFFFF";
};
SPOTDIFF_JSON_FIELDS(PostcardSkinText, hardPlusPlusSprite, hardPlusPlusBgColor, hardPlusSprite, hardPlusBgColor,
                     hardSprite, hardBgColor, normalSprite, normalBgColor, easySprite, easyBgColor, selectSprite,
                     selectBgColor)

}  // namespace

// Builds a new config at each call. A new slot look needs its pair in PostcardSkinText, in the
// JSON field list, in PostcardSkinConfig and in the copying here.
std::shared_ptr<PostcardSkinConfig> PostcardSkinConfig::FromAssetText(std::string_view text) {
  auto t = DecodePackagedRecord<PostcardSkinText>(text);
  auto config = std::make_shared<PostcardSkinConfig>();
  config->hardPlusPlusSprite = PackagedSprite(t->hardPlusPlusSprite);
  config->hardPlusPlusBgColor = ParseHexColor(t->hardPlusPlusBgColor);
  config->hardPlusSprite = PackagedSprite(t->hardPlusSprite);
  config->hardPlusBgColor = ParseHexColor(t->hardPlusBgColor);
  config->hardSprite = PackagedSprite(t->hardSprite);
  config->hardBgColor = ParseHexColor(t->hardBgColor);
  config->normalSprite = PackagedSprite(t->normalSprite);
  config->normalBgColor = ParseHexColor(t->normalBgColor);
  config->easySprite = PackagedSprite(t->easySprite);
  config->easyBgColor = ParseHexColor(t->easyBgColor);
  config->selectSprite = PackagedSprite(t->selectSprite);
  config->selectBgColor = ParseHexColor(t->selectBgColor);
  return config;
}

}  // namespace game
