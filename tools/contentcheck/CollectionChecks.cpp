// The collection lists of a content tree: the list, each collection's level list, cover and
// picture thumbnails, and the bundles of its pictures.
#include <set>

#include <fmt/format.h>

#include "engine/storage/FileSystem.h"
#include "game/catalogue/ContentLayout.h"
#include "game/collections/AtlasConfig.h"
#include "tools/contentcheck/ContentChecker.h"

namespace content = game::content;

namespace contentcheck {

namespace {

// The languages whose field, when absent, leaves the collection without a name.
std::vector<std::string> MissingNames(const game::ILData& n) {
  std::vector<std::string> missing;
  // Each key is paired with a pointer to its field, so no text is copied. A language is looked at
  // only if it has an entry here, so a new name field needs one too.
  const std::pair<const char*, const std::optional<std::string>*> fields[] = {
      {"en", &n.en}, {"fr", &n.fr}, {"jp", &n.jp}, {"ko", &n.ko}, {"pt", &n.pt}, {"es", &n.es}, {"de", &n.de},
      {"ru", &n.ru}, {"it", &n.it}, {"zh_CN", &n.zh_CN}, {"zh_TW", &n.zh_TW}, {"nl", &n.nl}, {"vi", &n.vi},
      {"tr", &n.tr}, {"id", &n.id}, {"pl", &n.pl}, {"ms", &n.ms}, {"th", &n.th}, {"el", &n.el}, {"ar", &n.ar},
      {"he", &n.he}, {"sv", &n.sv}, {"da", &n.da}, {"no", &n.no}, {"fi", &n.fi}, {"_is", &n._is}};
  // An absent field and an empty text count alike. The optional is tested first, because reading
  // through one without a value is undefined.
  for (const auto& [key, text] : fields)
    if (!*text || (*text)->empty()) missing.push_back(key);
  return missing;
}

}  // namespace

std::string ContentChecker::CollectionFile(const std::string& listFile, const std::string& where,
                                           const std::string& address) {
  // Nothing is fetched: such an address earns a warning, and the empty result tells the caller to
  // leave its file out.
  if (address.find("://") != std::string::npos) {
    Warn(listFile, where + ": \"" + address + "\" is an absolute address; its file is not checked");
    return {};
  }
  // Cuts off a query, so "covers/a.png?v=3" becomes "covers/a.png"; without a "?" find gives npos
  // and substr keeps the whole address.
  const std::string path = address.substr(0, address.find('?'));
  // The order matters: front() needs a text that is not empty, and an address such as "?v=3" is
  // empty by now. JoinUnder serves only as a test here, since callers want the relative path for
  // labels and lookups.
  if (path.empty() || path.front() == '/' || !engine::FileSystem::JoinUnder(_root, path)) {
    Error(listFile, where + ": \"" + address + "\" is no path inside the content tree");
    return {};
  }
  return path;
}

void ContentChecker::CheckCollectionList(const std::string& relative) {
  std::string text;
  if (!ReadList(relative, text, false)) return;
  std::string error;
  auto list = game::AtlasConfig::Parse(text, &error);
  if (!list) {
    Error(relative, "is not a collection list: " + error);
    return;
  }
  if (list->datas.empty()) Warn(relative, "lists no collections");
  std::set<std::string> seen;
  for (std::size_t i = 0; i < list->datas.size(); ++i) {
    const game::AtlasItemConfig& item = list->datas[i];
    const std::string where = fmt::format("datas[{}] \"{}\"", i, item.id);
    if (!content::IsSafeContentName(item.id)) {
      Error(relative, where + ": the id is not a safe name (letters, digits, \"_\", \"-\", \".\"; no \"..\")");
      continue;  // the game leaves it out
    }
    // A repeated id is an error, yet the entry is still checked, as its addresses and count can
    // differ from those of the first.
    if (!seen.insert(item.id).second) Error(relative, where + " is listed twice");
    if (item.price_coin < 0) Error(relative, fmt::format("{} has a price of {}", where, item.price_coin));
    if (const auto missing = MissingNames(item.nameIL); !missing.empty())
      Warn(relative, fmt::format("{} has no name in {}", where, fmt::join(missing, ", ")));
    // An empty path means CollectionFile has already filed the fault, so the file check is skipped
    // without another message.
    if (const std::string cover = CollectionFile(relative, where + " thumbnail_url", item.thumbnail_url); !cover.empty())
      CheckThumbnail(relative, where, cover);
    if (const std::string levels = CollectionFile(relative, where + " config_url", item.config_url); !levels.empty())
      CheckCollectionLevels(relative, where, item.id, item.levelCount, levels);
  }
}

void ContentChecker::CheckCollectionLevels(const std::string& listFile, const std::string& where,
                                           const std::string& collectionId, int levelCount,
                                           const std::string& relative) {
  // Collection lists can share a level list; insert gives false for one already seen, which keeps
  // its faults from being filed again.
  if (!_collectionLevelLists.insert(relative).second) return;
  std::string text;
  // With required as false ReadList says nothing of a missing file, so the fault lands on the
  // collection list that names it.
  if (!ReadList(relative, text, false)) {
    Error(listFile, where + " names a level list that does not exist (" + relative + ")");
    return;
  }
  std::string error;
  auto levels = game::AtlasLevelConfig::Parse(text, &error);
  if (!levels) {
    Error(relative, "is not a collection level list: " + error);
    return;
  }
  // The game files a level list under its own id and looks for it under the collection's.
  if (levels->id != collectionId)
    Error(relative, "has the id \"" + levels->id + "\" but is the level list of \"" + collectionId + "\"");
  if (levels->GetPicCount() != levelCount) {
    Error(listFile, fmt::format("{} has a levelCount of {}, its level list holds {} pictures", where, levelCount,
                                levels->GetPicCount()));
  }
  for (std::size_t i = 0; i < levels->datas.size(); ++i) {
    const game::AtlasPic& pic = levels->datas[i];
    const std::string at = fmt::format("datas[{}] \"{}\"", i, pic.id);
    // These pictures use the same bundle paths as the library lists, so a bundle checked before is
    // not opened again, and one met first here is no orphan later.
    CheckPicture(relative, at, {pic.id, pic.a_g, pic.i_g, pic.diff, true}, content::BundlePath(pic.id));
    if (const std::string thumbnail = CollectionFile(relative, at + " thumbnail", pic.thumbnail); !thumbnail.empty())
      CheckThumbnail(relative, at, thumbnail);
  }
}

}  // namespace contentcheck
