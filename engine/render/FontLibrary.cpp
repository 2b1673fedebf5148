/*
 * Turns a family, style and language into a cached list of face references, and turns those
 * references into SDL_ttf handles on demand. A face is a registered pair of file path and index;
 * its position in `_faces` is the id that references, probes and open handles share. Chain only
 * looks for files on disk, while Covers and Open load them, normally from one shared memory
 * mapping per file. Sized handles sit in a bounded list ordered by use, and coverage probes are
 * kept apart from it, though a large face may pass one handle between the two.
 */
#include "engine/render/FontLibrary.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Bounds the sized handles in `_open` only; the coverage probes are not counted.
constexpr std::size_t kMaxOpenFonts = 48;
constexpr int kProbeSize = 16;
// Opening a face of a CJK collection (about 20 MB) takes a millisecond or more; a text fitted
// through several sizes opened it at each of them within one frame.
constexpr std::uintmax_t kResizeFromBytes = std::uintmax_t{4} << 20;

// The cast to unsigned char matters: std::tolower is undefined for negative values, which plain
// char can hold for bytes above 127.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Lets spelling variants of a family compare equal: "Noto Sans", "noto_sans" and "NotoSans" all
// become "notosans".
std::string Compact(const std::string& s) {
  std::string out;
  for (char c : Lower(s))
    if (c != ' ' && c != '-' && c != '_') out.push_back(c);
  return out;
}

// A slash anywhere or a font extension in any letter case is enough, so "MyFont.TTF" counts as a
// path without a directory.
bool LooksLikePath(const std::string& s) {
  std::string lower = Lower(s);
  auto endsWith = [&lower](const char* suffix) {
    std::string_view sv(suffix);
    return lower.size() >= sv.size() && lower.compare(lower.size() - sv.size(), sv.size(), sv) == 0;
  };
  return s.find('/') != std::string::npos || endsWith(".ttf") || endsWith(".otf") || endsWith(".ttc");
}

// Languages whose CJK glyph forms differ: the faces of the Noto Sans CJK collection, in file order.
long CjkFaceFor(const std::string& language) {
  // Case and separator are unified first, so "zh_TW" becomes "zh-tw" and yields 3, and "ja-JP"
  // yields 0 by its prefix.
  std::string lang = Lower(language);
  std::replace(lang.begin(), lang.end(), '_', '-');
  if (lang.rfind("ja", 0) == 0) return 0;
  if (lang.rfind("ko", 0) == 0) return 1;
  if (lang == "zh-tw" || lang.rfind("zh-hant", 0) == 0) return 3;
  if (lang == "zh-hk" || lang == "zh-mo") return 4;
  // Also the answer for languages that are not CJK, such as "en", so every chain has a definite
  // CJK face.
  return 2;  // Simplified Chinese
}

// Script fonts of the game's languages, one family per script, in the order they are tried.
constexpr const char* kScriptFamilies[] = {
    "NotoSansArabic",   "NotoSansHebrew",   "NotoSansThai",     "NotoSansDevanagari", "NotoSansBengali",
    "NotoSansArmenian", "NotoSansGeorgian", "NotoSansEthiopic", "NotoSansMyanmar",    "NotoSansGujarati",
    "NotoSansGurmukhi", "NotoSansKannada",  "NotoSansKhmer",    "NotoSansLao",        "NotoSansMalayalam",
    "NotoSansSinhala",  "NotoSansTamil",    "NotoSansTelugu",   "NotoSansOriya",      "NotoSansMongolian",
    "NotoSansSyriac",   "NotoSansThaana",   "NotoSerifTibetan",
};

}  // namespace

std::vector<std::string> FontLibrary::DefaultDirectories() {
  return {"/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/noto", "/usr/share/fonts/truetype/dejavu",
          "/usr/share/fonts/truetype", "/usr/share/fonts/opentype"};
}

FontLibrary::FontLibrary(std::vector<std::string> directories) : _directories(std::move(directories)) {
  // After a failed start Chain still works, since it only needs the file system, but Open returns
  // null and Covers false. TTF_Quit is then skipped as well.
  if (TTF_Init() != 0) {
    Log::Error(fmt::format("TextEngine: cannot start the font renderer: {}", TTF_GetError()));
    return;
  }
  _ttfStarted = true;
}

void FontLibrary::FontCloser::operator()(TTF_Font* font) const { TTF_CloseFont(font); }

FontLibrary::~FontLibrary() {
  // Every font closes before the font renderer stops and before its file is unmapped.
  _open.clear();
  _probes.clear();
  if (_ttfStarted) TTF_Quit();
}

FontLibrary::MappedFile::~MappedFile() {
  // Entries whose mapping failed stay in the map with null data and have nothing to unmap.
  if (data) munmap(const_cast<void*>(data), size);
}

const FontLibrary::MappedFile* FontLibrary::Map(const std::string& path) {
  auto found = _mapped.find(path);
  // A failed attempt is remembered too: the entry with null data makes later calls return null
  // without touching the disk.
  if (found != _mapped.end()) return found->second.data ? &found->second : nullptr;
  // The entry is built in place and std::map never moves its nodes, so the returned pointer
  // survives later insertions.
  MappedFile& mapped = _mapped[path];
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  // mmap rejects a length of zero, and SDL_RWFromConstMem takes the size as an int, which sets the
  // upper limit.
  if (fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= std::numeric_limits<int>::max()) {
    void* data = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (data != MAP_FAILED) {
      mapped.data = data;
      mapped.size = static_cast<std::size_t>(st.st_size);
    }
  }
  ::close(fd);
  return mapped.data ? &mapped : nullptr;
}

// From the file's pages in memory: FreeType reads a face in many small pieces, and each piece
// read through a stdio stream is a seek and a read call (a CJK face's first glyphs are hundreds).
_TTF_Font* FontLibrary::OpenFile(const Face& face, int pixelSize) {
  if (const MappedFile* mapped = Map(face.path)) {
    // The 1 passed on opening hands the stream to SDL_ttf, which closes it with the font or when
    // opening fails. The mapped bytes are not freed by that and stay with `_mapped`.
    if (SDL_RWops* rw = SDL_RWFromConstMem(mapped->data, static_cast<int>(mapped->size)))
      return TTF_OpenFontIndexRW(rw, 1, pixelSize, face.index);
  }
  // Reached when the file could not be mapped or wrapped; SDL_ttf then reads it by path.
  return TTF_OpenFontIndex(face.path.c_str(), pixelSize, face.index);
}

// Registers the face on first use and returns its id, or -1 when there is no regular file. Ids
// stay valid because `_faces` only grows. Two indexes of one collection are two faces, yet both
// use the mapping of the same path. A miss is not recorded here.
int FontLibrary::FaceForPath(const std::string& path, long index) {
  auto key = std::make_pair(path, index);
  auto it = _faceByPath.find(key);
  if (it != _faceByPath.end()) return it->second;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return -1;
  Face face;
  face.path = path;
  face.name = std::filesystem::path(path).filename().string();
  if (index != 0) face.name += fmt::format("#{}", index);
  face.index = index;
  const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
  // The `ec` test is needed because file_size reports failure as the largest possible value, which
  // would otherwise pass the size comparison.
  face.resized = !ec && bytes >= kResizeFromBytes;
  _faces.push_back(std::move(face));
  int id = static_cast<int>(_faces.size()) - 1;
  _faceByPath[key] = id;
  return id;
}

int FontLibrary::FindFace(const std::string& fileName, long index) {
  for (const std::string& dir : _directories) {
    int id = FaceForPath((std::filesystem::path(dir) / fileName).string(), index);
    if (id >= 0) return id;
  }
  return -1;
}

// Adds at most one reference for the family. The regular file decides whether the family takes
// part at all: without it nothing is added, even if a bold file exists. An empty file name means
// the family has no such variant.
void FontLibrary::AppendFamily(std::vector<FaceRef>& chain, const FileChoice& files, FontStyle style, long index) {
  auto find = [&](const std::string& name) { return name.empty() ? -1 : FindFace(name, index); };
  int regular = find(files.regular);
  if (regular < 0) {
    // `insert` reports true only for a name not seen before, so each missing file is logged once
    // however many chains ask for it.
    if (!files.regular.empty() && _reportedMissing.insert(files.regular).second) {
      Log::Warning(fmt::format("TextEngine: font file {} not found in {}; its characters fall back to other fonts",
                               files.regular, fmt::join(_directories, ", ")));
    }
    return;
  }
  FaceRef ref{regular, 0};
  const bool wantBold = style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
  const bool wantItalic = style == FontStyle::Italic || style == FontStyle::BoldAndItalic;
  // Real files are preferred and only the missing part is faked. With no bold italic file but a
  // bold one, the reference is the bold face plus TTF_STYLE_ITALIC; with neither, the regular face
  // carries both flags.
  if (wantBold && wantItalic) {
    if (int f = find(files.boldItalic); f >= 0) {
      ref = {f, 0};
    } else if (int b = find(files.bold); b >= 0) {
      ref = {b, TTF_STYLE_ITALIC};
    } else {
      ref = {regular, TTF_STYLE_BOLD | TTF_STYLE_ITALIC};
    }
  } else if (wantBold) {
    int b = find(files.bold);
    ref = b >= 0 ? FaceRef{b, 0} : FaceRef{regular, TTF_STYLE_BOLD};
  } else if (wantItalic) {
    int i = find(files.italic);
    ref = i >= 0 ? FaceRef{i, 0} : FaceRef{regular, TTF_STYLE_ITALIC};
  }
  // Skips a reference already in the chain: for family "DejaVu Sans" the closing DejaVu entry
  // equals the first one and is not added twice.
  if (std::find(chain.begin(), chain.end(), ref) == chain.end()) chain.push_back(ref);
}

const std::vector<FontLibrary::FaceRef>& FontLibrary::Chain(const std::string& family, FontStyle style,
                                                            const std::string& language) {
  std::string lang = Lower(language);
  const bool urdu = lang.rfind("ur", 0) == 0;
  const long cjkFace = CjkFaceFor(lang);
  // The language enters the key only through what it changes: "en" and "fr" both give "2" and
  // share a chain, "ja" gives "0" and "ur" gives "2ur".
  auto key = std::make_tuple(family, static_cast<int>(style), fmt::format("{}{}", cjkFace, urdu ? "ur" : ""));
  auto found = _chains.find(key);
  if (found != _chains.end()) return found->second;

  std::vector<FaceRef> chain;
  const FileChoice notoSans{"NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "NotoSans-Italic.ttf",
                            "NotoSans-BoldItalic.ttf"};
  const FileChoice dejaVu{"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                          "DejaVuSans-BoldOblique.ttf"};
  const std::string compact = Compact(family);
  if (family.empty() || compact == "notosans") {
    AppendFamily(chain, notoSans, style);
  } else if (LooksLikePath(family)) {
    int face = FaceForPath(family, 0);
    if (face < 0) {
      if (_reportedMissing.insert(family).second)
        Log::Warning(fmt::format("TextEngine: font file {} not found; using Noto Sans", family));
      AppendFamily(chain, notoSans, style);
    } else {
      // A path names a single file with no companion variants, so bold and italic are both faked.
      int synthetic = (style == FontStyle::Bold || style == FontStyle::BoldAndItalic ? TTF_STYLE_BOLD : 0) |
                      (style == FontStyle::Italic || style == FontStyle::BoldAndItalic ? TTF_STYLE_ITALIC : 0);
      chain.push_back({face, synthetic});
    }
  } else if (compact == "notoserif") {
    AppendFamily(chain,
                 {"NotoSerif-Regular.ttf", "NotoSerif-Bold.ttf", "NotoSerif-Italic.ttf", "NotoSerif-BoldItalic.ttf"},
                 style);
  } else if (compact == "dejavusans") {
    AppendFamily(chain, dejaVu, style);
  } else {
    // The prefix keeps family names apart from the file names stored in the same set.
    if (_reportedMissing.insert("family:" + family).second)
      Log::Warning(fmt::format("TextEngine: unknown font family '{}'; using Noto Sans", family));
    AppendFamily(chain, notoSans, style);
  }

  // Placed before the script fonts so that Urdu text finds this face ahead of NotoSansArabic.
  if (urdu) AppendFamily(chain, {"NotoNastaliqUrdu-Regular.ttf", "NotoNastaliqUrdu-Bold.ttf", "", ""}, style);
  for (const char* script : kScriptFamilies) {
    std::string base(script);
    AppendFamily(chain, {base + "-Regular.ttf", base + "-Bold.ttf", "", ""}, style);
  }
  AppendFamily(chain, {"NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc", "", ""}, style, cjkFace);
  AppendFamily(chain, {"NotoSansSymbols-Regular.ttf", "NotoSansSymbols-Bold.ttf", "", ""}, style);
  AppendFamily(chain, {"NotoSansSymbols2-Regular.ttf", "", "", ""}, style);
  AppendFamily(chain, dejaVu, style);

  if (chain.empty() && !_reportedEmpty) {
    _reportedEmpty = true;
    Log::Error(fmt::format("TextEngine: no font file found in {}; text is not drawn", fmt::join(_directories, ", ")));
  }
  // Empty chains are stored as well, so files are not searched again for the same key. References
  // returned earlier stay valid, since map nodes do not move and chains are never erased.
  return _chains.emplace(key, std::move(chain)).first->second;
}

// Tries the cheapest source first: a handle of the exact size, then for large files a resized
// handle or the probe, and last a fresh open.
_TTF_Font* FontLibrary::Open(FaceRef ref, int pixelSize) {
  if (!_ttfStarted || ref.face < 0 || ref.face >= static_cast<int>(_faces.size()) || pixelSize <= 0) return nullptr;
  for (auto it = _open.begin(); it != _open.end(); ++it) {
    if (it->face == ref.face && it->style == ref.syntheticStyle && it->size == pixelSize) {
      // Splicing relinks the list node without touching the handle, so the front is the most
      // recently used entry and the back is the next to be closed.
      if (it != _open.begin()) _open.splice(_open.begin(), _open, it);
      return _open.front().font.get();
    }
  }
  Face& face = _faces[static_cast<std::size_t>(ref.face)];
  // Checked after the lookup, so handles opened before a failure are still served.
  if (face.broken) return nullptr;
  // For large files one handle per face and style serves all sizes. Asking for 32 after 20 turns
  // the existing entry into size 32, so a pointer obtained for 20 now draws at 32.
  if (face.resized) {
    for (auto it = _open.begin(); it != _open.end(); ++it) {
      if (it->face != ref.face || it->style != ref.syntheticStyle) continue;
      if (TTF_SetFontSize(it->font.get(), pixelSize) != 0) break;
      it->size = pixelSize;
      if (it != _open.begin()) _open.splice(_open.begin(), _open, it);
      return _open.front().font.get();
    }
    // The coverage probe of the face becomes its first sized handle rather than a second open.
    FontHandle* probe = static_cast<std::size_t>(ref.face) < _probes.size() ? &_probes[static_cast<std::size_t>(ref.face)] : nullptr;
    // Only unstyled requests may take the probe, which was opened without synthetic flags. Its
    // slot is left empty, and Covers then consults the open handles.
    if (ref.syntheticStyle == 0 && probe && *probe && TTF_SetFontSize(probe->get(), pixelSize) == 0) {
      _open.push_front({ref.face, 0, pixelSize, std::move(*probe)});
      probe->reset();
      while (_open.size() > kMaxOpenFonts) _open.pop_back();
      return _open.front().font.get();
    }
  }
  FontHandle font(OpenFile(face, pixelSize));
  if (!font) {
    // One failure rules out new opens of this face at every size, which also keeps the error from
    // being logged on each draw.
    face.broken = true;
    Log::Error(fmt::format("TextEngine: cannot open font {}: {}", face.path, TTF_GetError()));
    return nullptr;
  }
  if (ref.syntheticStyle) TTF_SetFontStyle(font.get(), ref.syntheticStyle);
  // The new handle goes to the front and eviction takes from the back, so the font being returned
  // is never the one closed.
  _open.push_front({ref.face, ref.syntheticStyle, pixelSize, std::move(font)});
  while (_open.size() > kMaxOpenFonts) _open.pop_back();
  return _open.front().font.get();
}

bool FontLibrary::Covers(FaceRef ref, char32_t c) {
  if (!_ttfStarted || ref.face < 0 || ref.face >= static_cast<int>(_faces.size())) return false;
  // Coverage is the same at every size; one handle per face answers it without touching the size cache.
  if (_probes.size() < _faces.size()) _probes.resize(_faces.size());
  Face& face = _faces[static_cast<std::size_t>(ref.face)];
  FontHandle& probe = _probes[static_cast<std::size_t>(ref.face)];
  // For a large face without a probe, any open handle answers, whatever its size or style, which
  // saves another open. If none is open, a probe is created below.
  if (!probe && face.resized) {
    for (const OpenFont& open : _open)
      if (open.face == ref.face) return TTF_GlyphIsProvided32(open.font.get(), static_cast<Uint32>(c)) != 0;
  }
  if (!probe && !face.broken) {
    probe.reset(OpenFile(face, kProbeSize));
    if (!probe) {
      face.broken = true;
      Log::Error(fmt::format("TextEngine: cannot open font {}: {}", face.path, TTF_GetError()));
    }
  }
  return probe && TTF_GlyphIsProvided32(probe.get(), static_cast<Uint32>(c)) != 0;
}

std::string FontLibrary::FaceName(FaceRef ref) const {
  if (ref.face < 0 || ref.face >= static_cast<int>(_faces.size())) return {};
  return _faces[static_cast<std::size_t>(ref.face)].name;
}

}  // namespace engine
