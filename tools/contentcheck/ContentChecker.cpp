/*
 * Walks a content tree from its lists down to its pictures and gathers the faults as entries
 * instead of stopping at the first. Check clears the shared state, looks at the links, then runs
 * the list checkers in turn. Library, special, replacement and packaged lists hand their pictures
 * to CheckPicture, which opens a bundle through CheckBundle the first time and afterwards reuses
 * the difference count kept in _bundles. That map and _ignoredIds fill up while the lists are
 * read, so CheckOrphans, which looks for bundles in neither, has to run last.
 */
#include "tools/contentcheck/ContentChecker.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/TextAsset.h"
#include "engine/media/ImageCodec.h"
#include "engine/media/Texture.h"
#include "engine/storage/FileSystem.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/DifferenceLibraryIgnoreConfig.h"
#include "game/catalogue/DifferenceLibraryPic.h"
#include "game/catalogue/LevelData.h"
#include "game/catalogue/MainReplaceConfig.h"
#include "game/catalogue/PackageLevelConfig.h"
#include "game/catalogue/SpecialLevelConfig.h"

namespace fs = std::filesystem;
namespace content = game::content;

namespace contentcheck {

namespace {

// 32 shifted left by 20 is 33554432 bytes, or 32 MiB: the limit ReadList sets for reading one
// list.
constexpr std::size_t kMaxListBytes = std::size_t{32} << 20;

// Uses a forward slash on every platform, because the result is also a fault label and a key of
// _bundles, not just a path.
std::string Joined(std::string_view a, std::string_view b) { return std::string(a) + "/" + std::string(b); }

std::string PointText(engine::Vector2 p) { return fmt::format("({:g}, {:g})", p.x, p.y); }

// The edges count as inside: in a picture of 100 x 50 the point (100, 50) passes and (100.5, 50)
// does not. A NaN coordinate fails each comparison and so lies outside.
bool Inside(engine::Vector2 p, engine::Vector2 size) {
  return p.x >= 0 && p.y >= 0 && p.x <= size.x && p.y <= size.y;
}

struct Box {
  float left, top, right, bottom;
};

// A 40 x 20 box around (100, 80) runs from 80 to 120 across and from 70 to 90 down; top is the
// smaller y.
Box BoxAround(engine::Vector2 centre, float width, float height) {
  return {centre.x - width / 2, centre.y - height / 2, centre.x + width / 2, centre.y + height / 2};
}

// The comparisons are strict, so boxes that only share an edge, one ending at 120 and the next
// starting there, do not overlap.
bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

ContentChecker::ContentChecker(fs::path root) : _root(std::move(root)) {}

// Filing a fault does not stop anything: a caller that cannot go on with the entry or file must
// return or continue itself. A single error makes HasErrors true.
void ContentChecker::Error(const std::string& file, std::string message) {
  _faults.push_back({file, std::move(message), false});
}

void ContentChecker::Warn(const std::string& file, std::string message) {
  _faults.push_back({file, std::move(message), true});
}

// Faults of the tree as a whole carry an empty file name, shown as ".".
std::string ContentChecker::Describe(const ContentFault& fault) {
  return (fault.file.empty() ? std::string(".") : fault.file) + ": " + (fault.warning ? "warning: " : "") +
         fault.message;
}

bool ContentChecker::HasErrors(const std::vector<ContentFault>& faults) {
  return std::any_of(faults.begin(), faults.end(), [](const ContentFault& f) { return !f.warning; });
}

std::vector<ContentFault> ContentChecker::Check() {
  // Lets one checker run again from nothing. Entries left in _bundles, _thumbnails or
  // _collectionLevelLists would count as done, and the faults of those files would be lost from
  // the new result.
  _faults.clear();
  _bundles.clear();
  _thumbnails.clear();
  _ignoredIds.clear();
  _collectionLevelLists.clear();
  _listsChecked = 0;
  if (!engine::FileSystem::IsDirectory(_root)) {
    Error("", "the content tree " + _root.string() + " is not a folder");
    return _faults;
  }

  CheckLinks();
  // Each list is optional by itself, hence false: a tree may hold only some of them. The test of
  // _listsChecked below catches a tree that has none.
  CheckLibraryList(std::string(content::kLibrary15Release), 15, false);
  CheckLibraryList(std::string(content::kLibrary15Debug), 15, false);
  const std::string packaged(content::kPackagedFolder);
  for (int diff : content::kPackagedLibraryCounts) {
    CheckLibraryList(Joined(packaged, content::PackagedLibraryListName(diff)), diff, false);
  }
  CheckIgnoreList(std::string(content::kIgnoreList));
  CheckIgnoreList(Joined(packaged, content::kPackagedIgnoreName));
  CheckSpecialList(std::string(content::kSpecialListRelease));
  CheckSpecialList(std::string(content::kSpecialListDebug));
  CheckReplaceTable(std::string(content::kMainReplaceRelease));
  CheckReplaceTable(std::string(content::kMainReplaceDebug));
  // The constant has no file extension, so it is added here, as for the packaged level table
  // below.
  CheckReplaceTable(Joined(packaged, std::string(content::kMainReplaceResource) + ".json"));
  CheckPackageLevels(Joined(packaged, std::string(content::kPackageLevelConfigAddress) + ".json"));
  CheckCollectionList(std::string(content::kAtlasListRelease));
  CheckCollectionList(std::string(content::kAtlasListDebug));

  // Files that exist are counted even if they cannot be read or parsed, so this fault means that
  // no list file was found at all.
  if (_listsChecked == 0) Error("", "no picture list or table found: not a content tree");
  CheckOrphans();
  return _faults;
}

// Gives false both for a missing file, which is silent unless required, and for an unreadable one,
// which is always an error. The text is set only when the result is true.
bool ContentChecker::ReadList(const std::string& relative, std::string& text, bool required) {
  const fs::path path = _root / relative;
  if (!engine::FileSystem::IsFile(path)) {
    if (required) Error(relative, "missing");
    return false;
  }
  ++_listsChecked;
  auto read = engine::FileSystem::ReadText(path, kMaxListBytes);
  if (!read) {
    Error(relative, "cannot be read: " + read.error);
    return false;
  }
  text = std::move(*read);
  return true;
}

void ContentChecker::CheckLibraryList(const std::string& relative, int expectedDiff, bool required) {
  std::string text;
  if (!ReadList(relative, text, required)) return;
  std::string error;
  auto list = game::DifferenceLibraryConfig::Parse(text, &error);
  if (!list) {
    Error(relative, "is not a picture library list: " + error);
    return;
  }
  if (list->datas.empty()) Warn(relative, "lists no pictures");
  std::set<std::string> seen;
  for (std::size_t i = 0; i < list->datas.size(); ++i) {
    const auto& pic = list->datas[i];
    const std::string where = fmt::format("datas[{}] \"{}\"", i, pic.id);
    // Only a warning, and the entry is still checked: its count or generations may differ from the
    // first one's, while the bundle itself is not opened again.
    if (!seen.insert(pic.id).second) Warn(relative, where + " is listed twice");
    // Compares the entry with its list; CheckPicture compares it with the bundle. An entry of 12
    // in the list of 15 fails here even if its bundle does hold 12.
    if (pic.diff != expectedDiff) {
      Error(relative, fmt::format("{} has {} differences in a list of {}", where, pic.diff, expectedDiff));
    }
    CheckPicture(relative, where, {pic.id, pic.a_g, pic.i_g, pic.diff, true}, content::BundlePath(pic.id));
  }
}

void ContentChecker::CheckIgnoreList(const std::string& relative) {
  std::string text;
  if (!ReadList(relative, text, false)) return;
  std::string error;
  auto list = game::DifferenceLibraryIgnoreConfig::Parse(text, &error);
  if (!list) {
    Error(relative, "is not an ignore list: " + error);
    return;
  }
  for (std::size_t i = 0; i < list->datas.size(); ++i) {
    const auto& item = list->datas[i];
    const std::string where = fmt::format("datas[{}] \"{}\"", i, item.id);
    if (!content::IsSafeContentName(item.id)) {
      Error(relative, where + ": the id is not a safe name (letters, digits, \"_\", \"-\", \".\"; no \"..\")");
      continue;
    }
    if (item.type.empty()) Warn(relative, where + " has no type");
    // An ignored picture only has to exist. Its bundle is not opened from here, so its contents
    // are checked only if another list names it.
    if (!engine::FileSystem::IsFile(_root / content::BundlePath(item.id))) {
      Error(relative, where + " names a picture that does not exist (" + content::BundlePath(item.id) + ")");
    }
    // CheckOrphans later passes over the bundles with these ids.
    _ignoredIds.push_back(item.id);
  }
}

void ContentChecker::CheckSpecialList(const std::string& relative) {
  std::string text;
  if (!ReadList(relative, text, false)) return;
  std::string error;
  auto list = game::SpecialLevelConfig::Parse(text, &error);
  if (!list) {
    Error(relative, "is not a special level list: " + error);
    return;
  }
  if (list->pics.empty()) Warn(relative, "lists no special levels");
  for (std::size_t i = 0; i < list->pics.size(); ++i) {
    const auto& pic = list->pics[i];
    const std::string where = fmt::format("pics[{}] \"{}\"", i, pic.id);
    if (pic._unlockLevelDebris < 0) Error(relative, where + " has a negative unlock cost");
    // CheckPicture reports an unsafe id but returns nothing, so the id is tested once more below
    // before a thumbnail path is looked up with it.
    CheckPicture(relative, where, {pic.id, pic.a_g, pic.i_g, pic.diff, true}, content::BundlePath(pic.id));
    // The first special level shows the large thumbnail, every other one the small.
    if (content::IsSafeContentName(pic.id)) CheckThumbnail(relative, where, content::ThumbnailPath(pic.id, i == 0));
  }
}

void ContentChecker::CheckReplaceTable(const std::string& relative) {
  std::string text;
  if (!ReadList(relative, text, false)) return;
  std::string error;
  auto table = game::MainReplaceConfig::Parse(text, &error);
  if (!table) {
    Error(relative, "is not a replacement table: " + error);
    return;
  }
  // Keyed by level, not by picture: one picture may stand at two levels without a fault, while
  // level 7 given twice earns a warning.
  std::set<int> levels;
  for (std::size_t i = 0; i < table->replace_pics.size(); ++i) {
    const auto& entry = table->replace_pics[i];
    const std::string where = fmt::format("replace_pics[{}] (level {}) \"{}\"", i, entry.level, entry.pic.id);
    // Levels 1 to 4 are packaged and never replaced.
    if (entry.level < 5) Warn(relative, where + ": levels below 5 are never replaced");
    if (!levels.insert(entry.level).second) Warn(relative, where + ": the level is listed twice; the first entry wins");
    CheckPicture(relative, where, {entry.pic.id, entry.pic.a_g, entry.pic.i_g, entry.pic.diff, true},
                 content::BundlePath(entry.pic.id));
  }
}

void ContentChecker::CheckPackageLevels(const std::string& relative) {
  const std::string packaged(content::kPackagedFolder);
  // Without a usable list the game plays its default ids, so those must ship.
  std::vector<std::string> ids = game::PackageLevelConfig::DefaultLevelPaths();
  std::string label = "DefaultLevelPaths";
  std::string text;
  // Decides which ids are checked. A parsed list with levels replaces the defaults, and an empty
  // one keeps them. A list that does not parse ends the check with its error. If no text could be
  // read, the defaults are checked as long as the packaged folder exists.
  if (ReadList(relative, text, false)) {
    std::string error;
    auto config = game::PackageLevelConfig::Parse(text, &error);
    if (!config) {
      Error(relative, "is not a packaged level table: " + error);
      return;
    }
    if (config->LevelPaths.empty()) {
      Warn(relative, "lists no levels: the game falls back to its default ids");
    } else {
      ids = config->LevelPaths;
      label = "LevelPaths";
    }
  } else if (!engine::FileSystem::IsDirectory(_root / packaged)) {
    return;  // a tree without the app's packaged copies
  }
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const std::string where = fmt::format("{}[{}] \"{}\"", label, i, ids[i]);
    // With hasDiff false the 0 is never compared with anything, and the empty generations pass as
    // absent. The path leads into the packaged folder, so this copy has its own entry in _bundles.
    CheckPicture(relative, where, {ids[i], "", "", 0, false}, Joined(packaged, content::PackagedBundlePath(ids[i])));
  }
}

void ContentChecker::CheckPicture(const std::string& listFile, const std::string& where, const PictureRef& pic,
                                  const std::string& bundleRelative) {
  if (!content::IsSafeContentName(pic.id)) {
    Error(listFile, where + ": the id is not a safe name (letters, digits, \"_\", \"-\", \".\"; no \"..\")");
    return;  // never build a path from it
  }
  for (const auto& [key, generation] : {std::pair{"a_g", &pic.a_g}, std::pair{"i_g", &pic.i_g}}) {
    // An empty generation is allowed and means there is nothing to check. An unsafe one is
    // reported without ending the check, since the bundle's path does not depend on it.
    if (!generation->empty() && !content::IsSafeContentName(*generation)) {
      Error(listFile, where + ": the generation " + key + " \"" + *generation + "\" is not a safe name");
    }
  }
  if (pic.hasDiff) {
    if (pic.diff <= 0) Error(listFile, fmt::format("{} has a difference count of {}", where, pic.diff));
    // rfind with position 0 tests the beginning only. For 15 differences the id must start with
    // "15_"; the underscore keeps "150_x" from passing.
    if (pic.id.rfind(std::to_string(pic.diff) + "_", 0) != 0) {
      Warn(listFile, fmt::format("{}: the id does not begin with its difference count {}", where, pic.diff));
    }
  }
  // A missing bundle gets no entry in _bundles, so each place that names it is reported under its
  // own list.
  if (!engine::FileSystem::IsFile(_root / bundleRelative)) {
    Error(listFile, where + " names a bundle that does not exist (" + bundleRelative + ")");
    return;
  }
  // The first reference opens the bundle and files its faults; later ones take the stored count,
  // so those faults appear once however many lists share the picture.
  auto known = _bundles.find(bundleRelative);
  int count = known != _bundles.end() ? known->second : CheckBundle(bundleRelative, pic.id);
  // A count of -1 is skipped, because CheckBundle has already reported why the bundle is unusable
  // and a second message about the number would mislead.
  if (count >= 0 && pic.hasDiff && count != pic.diff) {
    Error(listFile, fmt::format("{} is listed with {} differences, its bundle holds {}", where, pic.diff, count));
  }
}

int ContentChecker::CheckBundle(const std::string& relative, const std::string& expectedId) {
  // Entered as unusable at once, so each early return below leaves -1 behind and the bundle still
  // counts as checked. Only the end of the method puts the real count in its place.
  _bundles[relative] = -1;
  const fs::path path = _root / relative;
  std::string why;
  if (!engine::AssetBundle::IsBundleFile(path, &why)) {
    Error(relative, "does not open as a bundle: " + why);
    return -1;
  }
  for (const auto& entry : engine::AssetBundle::EscapingEntries(path))
    Error(relative, "holds the entry '" + entry + "', which is absolute or leaves the bundle");
  auto bundle = engine::AssetBundle::LoadFromFile(path);
  if (!bundle) {
    Error(relative, "does not open as a bundle");
    return -1;
  }
  // Unloads the bundle on whichever return is taken. It is declared after the bundle and before
  // the sprites, and locals are destroyed in reverse: the sprite pointers go first, then Unload
  // runs, and the bundle pointer goes last.
  struct Unloader {
    std::shared_ptr<engine::AssetBundle>& bundle;
    ~Unloader() { bundle->Unload(true); }
  } unloader{bundle};

  // Sprites by role, as the game reads the entries.
  std::shared_ptr<engine::Sprite> base;
  std::map<int, std::shared_ptr<engine::Sprite>> patches, frames;
  // Kept apart from data: a "Data" text that is there but unreadable or unparsable sets this flag,
  // so it gets its own message and not also the one that "Data" is missing.
  bool hasData = false;
  std::optional<game::LevelData> data;
  for (const auto& info : bundle->Assets()) {
    if (info.name == content::kDataAsset) {
      if (info.kind != engine::BundleAssetKind::Text) {
        Error(relative, "\"Data\" is a sprite, not the level record's text");
        continue;
      }
      hasData = true;
      auto text = bundle->LoadAsset<engine::TextAsset>(info.name);
      if (!text) {
        Error(relative, "\"Data\" cannot be read");
        continue;
      }
      std::string error;
      data = game::LevelData::Parse(text->Text(), &error);
      if (!data) Error(relative, "\"Data\" is not a level record: " + error);
      continue;
    }
    if (info.kind != engine::BundleAssetKind::Sprite) continue;
    auto role = content::ClassifySpriteName(info.name);
    if (role.role == content::SpriteRole::Other) {
      // Other sprites are passed over in silence, but a name with the marker looks like a patch or
      // frame gone wrong and is worth a warning.
      if (info.name.find(content::kMixMarker) != std::string::npos) {
        Warn(relative, "sprite \"" + info.name + "\" is neither a patch nor a frame name; the game ignores it");
      }
      continue;
    }
    auto sprite = bundle->LoadAsset<engine::Sprite>(info.name);
    if (!sprite) {
      Error(relative, "sprite \"" + info.name + "\" does not decode");
      continue;
    }
    if (role.role == content::SpriteRole::Base) {
      base = sprite;
    } else {
      // Both maps go by difference number, so two entries that classify to the same number
      // collide; the later one stays and is the one measured below.
      auto& map = role.role == content::SpriteRole::Patch ? patches : frames;
      if (map.count(role.difference)) Warn(relative, "sprite \"" + info.name + "\" replaces an earlier one of its number");
      map[role.difference] = sprite;
    }
  }
  if (!hasData) Error(relative, "has no \"Data\" text");
  if (!base) Error(relative, "has no \"base\" sprite");
  // The checks that follow compare sprites with the record, so without one there is nothing left
  // to judge.
  if (!data) return -1;

  const int n = data->GetDiffCount();
  if (data->ID != expectedId) {
    Error(relative, "\"Data\" names the picture \"" + data->ID + "\", it is listed as \"" + expectedId + "\"");
  }
  if (n == 0) Error(relative, "\"Data\" holds no differences");
  if (data->DiffCount != n) {
    Warn(relative, fmt::format("\"Data\" says DiffCount {} but lists {} positions; the game uses the positions",
                               data->DiffCount, n));
  }
  const engine::Vector2 size = data->DesignSize;
  const bool sizeOk = size.x > 0 && size.y > 0 && std::isfinite(size.x) && std::isfinite(size.y);
  if (!sizeOk) {
    Error(relative, "\"Data\" has the design size " + PointText(size) + ": not a picture size");
  } else if (base) {
    auto rect = base->GetRect();
    // Half a unit of slack absorbs rounding: a design width of 1000.4 fits a base sprite of 1000,
    // one of 1001 does not.
    if (std::abs(rect.width - size.x) > 0.5f || std::abs(rect.height - size.y) > 0.5f) {
      Error(relative, fmt::format("the base sprite is {:g} x {:g}, the design size {:g} x {:g}", rect.width,
                                  rect.height, size.x, size.y));
    }
  }
  if (data->HasDiffFramePos() && data->DiffFramePos.size() != data->DiffPos.size()) {
    Error(relative, fmt::format("\"Data\" has {} frame positions for {} differences", data->DiffFramePos.size(), n));
  }
  // Against an unusable size each position could look wrong, so the one fault about the size has
  // to do.
  if (sizeOk) {
    for (int i = 0; i < n; ++i) {
      if (!Inside(data->DiffPos[i], size)) {
        Error(relative, fmt::format("difference {} at {} lies outside the picture {}", i + 1,
                                    PointText(data->DiffPos[i]), PointText(size)));
      }
    }
    // Has its own loop and bound, because the number of frame positions may differ from n; that
    // mismatch is reported above.
    for (std::size_t i = 0; i < data->DiffFramePos.size(); ++i) {
      if (!Inside(data->DiffFramePos[i], size)) {
        Error(relative, fmt::format("frame {} at {} lies outside the picture {}", i + 1,
                                    PointText(data->DiffFramePos[i]), PointText(size)));
      }
    }
  }

  const bool needsFrames = n >= 15 || !frames.empty() || data->HasDiffFramePos();
  std::vector<std::pair<int, Box>> boxes;
  // Sprite numbers start at 1 and positions at 0, hence DiffPos[d - 1].
  for (int d = 1; d <= n; ++d) {
    auto patch = patches.find(d);
    if (patch == patches.end()) {
      Error(relative, fmt::format("difference {} has no patch sprite \"{}\"", d, content::PatchSpriteName(d)));
    } else {
      auto rect = patch->second->GetRect();
      Box box = BoxAround(data->DiffPos[d - 1], rect.width, rect.height);
      // A position inside the picture is not enough: a patch 40 wide centred at x = 15 runs from
      // -5 to 35 and reaches over the left edge.
      if (sizeOk && (box.left < 0 || box.top < 0 || box.right > size.x || box.bottom > size.y)) {
        Error(relative, fmt::format("the patch of difference {} ({:g} x {:g} around {}) reaches outside the picture",
                                    d, rect.width, rect.height, PointText(data->DiffPos[d - 1])));
      }
      // The number is stored with the box, because a difference without a patch adds none and the
      // indexes then no longer match: with patch 2 missing, boxes[1] belongs to difference 3.
      boxes.emplace_back(d, box);
    }
    if (needsFrames && !frames.count(d)) {
      Error(relative, fmt::format("difference {} has no frame sprite \"{}\"", d, content::FrameSpriteName(d)));
    }
  }
  // Finds the surplus the loop above cannot see, such as a patch numbered 6 in a picture of 5
  // differences.
  for (const auto& [d, sprite] : patches) {
    if (d < 1 || d > n) Warn(relative, fmt::format("patch sprite {} belongs to no difference", d));
  }
  for (const auto& [d, sprite] : frames) {
    if (d < 1 || d > n) Warn(relative, fmt::format("frame sprite {} belongs to no difference", d));
  }
  // Starting b after a compares each pair once and no box with itself; 15 patches make 105 pairs.
  for (std::size_t a = 0; a < boxes.size(); ++a) {
    for (std::size_t b = a + 1; b < boxes.size(); ++b) {
      if (Overlap(boxes[a].second, boxes[b].second)) {
        Error(relative, fmt::format("the patches of differences {} and {} overlap", boxes[a].first, boxes[b].first));
      }
    }
  }
  // Faults found since the record was parsed do not make the bundle unusable: its count is still
  // known, and CheckPicture can hold it against each list.
  _bundles[relative] = n;
  return n;
}

void ContentChecker::CheckThumbnail(const std::string& listFile, const std::string& where,
                                    const std::string& relative) {
  // Tests for the entry, not its value, so a bad thumbnail too is looked at once, and its fault
  // names the first place that asked for it.
  if (_thumbnails.count(relative)) return;
  const fs::path path = _root / relative;
  bool ok = false;
  if (!engine::FileSystem::IsFile(path)) {
    Error(listFile, where + " has no thumbnail (" + relative + ")");
  } else if (auto bytes = engine::FileSystem::ReadBytes(path, engine::ImageCodec::kMaxFileBytes); !bytes) {
    Error(relative, "cannot be read: " + bytes.error);
  } else {
    std::string why;
    ok = engine::ImageCodec::Inspect(*bytes, &why).has_value();
    if (!ok) Error(relative, "is not a PNG or JPEG image: " + why);
  }
  _thumbnails[relative] = ok;
}

void ContentChecker::CheckLinks() {
  std::error_code ec;
  // The root is resolved as well, since it may itself be reached through a link; otherwise targets
  // inside it would not share its beginning.
  const fs::path root = fs::weakly_canonical(_root, ec);
  // Links are not followed by the walk itself, so a link loop cannot make it endless.
  fs::recursive_directory_iterator it(_root, fs::directory_options::none, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    if (!it->is_symlink(ec)) continue;
    const std::string relative = it->path().lexically_relative(_root).generic_string();
    std::error_code targetEc;
    const fs::path target = fs::weakly_canonical(it->path(), targetEc);
    // Compares whole path components, and the target is inside when the root is used up. For
    // /srv/tree the target /srv/tree/a passes, while /srv/tree2/a fails at "tree2", which a
    // comparison of plain text would let through.
    auto [r, t] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    if (targetEc || r != root.end()) Error(relative, "is a link out of the content tree");
  }
}

void ContentChecker::CheckOrphans() {
  const fs::path folder = _root / content::kBundleFolder;
  if (!engine::FileSystem::IsDirectory(folder)) return;
  auto files = engine::FileSystem::ListFiles(folder);
  if (!files) return;
  for (const auto& file : *files) {
    // Rebuilt with BundlePath so that it has the same form as the keys the list checks put into
    // _bundles.
    const std::string relative = content::BundlePath(file.filename().string());
    if (_bundles.count(relative)) continue;
    const std::string id = file.filename().string();
    if (std::find(_ignoredIds.begin(), _ignoredIds.end(), id) != _ignoredIds.end()) continue;
    Warn(relative, "is listed nowhere");
  }
}

}  // namespace contentcheck
