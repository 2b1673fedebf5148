/*
 * Builds a special picture's thumbnail address from the content root, read anew on each call, and
 * its id.
 */
#include "game/catalogue/SpecialPicConfig.h"

#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/FirebaseConst.h"

namespace game {

std::string SpecialPicConfig::GetThumbnailLinkUrl(bool isHigh) const {
  return FirebaseConst::CDNRoot() + "/" + content::ThumbnailPath(id, isHigh);
}

}  // namespace game
