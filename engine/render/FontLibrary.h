#pragma once
// The font files the text engine draws with, and the fallback chain per style and language.
//
// SDL_ttf draws one font at a time and has no fallback, so a chain lists the fonts to try for
// each character in order: the family's own font (Noto Sans unless told otherwise), the Noto
// fonts of the other scripts of the game's languages, Noto Sans CJK (face picked by language),
// symbols, and DejaVu Sans last. A file that is missing is logged once and skipped; with no
// file at all, chains are empty and nothing is drawn.
//
// Main thread only. A handle from Open stays valid only until the next Open call.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ui/TextMeasurer.h"

struct _TTF_Font;

namespace engine {

class FontLibrary {
 public:
  // A face of a font file plus the style SDL_ttf fakes when the file lacks it (TTF_STYLE_* flags).
  struct FaceRef {
    int face = -1;
    int syntheticStyle = 0;
    bool operator==(const FaceRef&) const = default;
  };

  // Folders searched in order for each font file.
  static std::vector<std::string> DefaultDirectories();

  explicit FontLibrary(std::vector<std::string> directories = DefaultDirectories());
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // `family`: "" or a family name ("Noto Sans", "Noto Serif", "DejaVu Sans"), or a font file path.
  // `language`: a language code such as "ja", "zh-TW", "ur"; it picks the CJK face and script preferences.
  const std::vector<FaceRef>& Chain(const std::string& family, FontStyle style, const std::string& language);

  // The face at a pixel size (em height), or null when it cannot be opened.
  _TTF_Font* Open(FaceRef ref, int pixelSize);
  bool Covers(FaceRef ref, char32_t c);
  // "NotoSansArabic-Regular.ttf", "NotoSansCJK-Regular.ttc#3"; for logs and tests.
  std::string FaceName(FaceRef ref) const;
  int OpenFontCount() const { return static_cast<int>(_open.size()); }

 private:
  struct Face {
    std::string path;
    std::string name;
    long index = 0;
    bool broken = false;  // failed to open once: not tried again
    bool resized = false;  // a large file: a new size resizes an open handle rather than opening again
  };
  struct FileChoice {
    std::string regular, bold, italic, boldItalic;
  };
  struct FontCloser {
    void operator()(_TTF_Font* font) const;
  };
  using FontHandle = std::unique_ptr<_TTF_Font, FontCloser>;
  // A font file mapped read-only for the library's lifetime; its handles read from it.
  struct MappedFile {
    const void* data = nullptr;
    std::size_t size = 0;
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();
  };
  const MappedFile* Map(const std::string& path);
  _TTF_Font* OpenFile(const Face& face, int pixelSize);

  int FindFace(const std::string& fileName, long index);
  int FaceForPath(const std::string& path, long index);
  void AppendFamily(std::vector<FaceRef>& chain, const FileChoice& files, FontStyle style, long index = 0);

  std::vector<std::string> _directories;
  std::vector<Face> _faces;
  std::map<std::pair<std::string, long>, int> _faceByPath;
  std::map<std::string, MappedFile> _mapped;  // outlives the handles below, which read from it
  std::set<std::string> _reportedMissing;
  std::map<std::tuple<std::string, int, std::string>, std::vector<FaceRef>> _chains;
  // Open handles, most recently used first, bounded.
  struct OpenFont {
    int face;
    int style;
    int size;
    FontHandle font;
  };
  std::list<OpenFont> _open;
  std::vector<FontHandle> _probes;  // per face, for coverage queries
  bool _ttfStarted = false;
  bool _reportedEmpty = false;
};

}  // namespace engine
