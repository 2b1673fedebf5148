/*
 * Loads a JSON list of SVG drawings, measures where the visible ink of each one lies, and later
 * draws any of them so that this ink fills a given box. Load validates the list first, then
 * measures on several threads and drops the drawings that fail, so indices are settled only once
 * it returns. Measuring and drawing share one fixed reference frame, and the ink box recorded in
 * it is what Draw scales from. Parsed drawings are cached per thread, which lets Draw run on
 * several threads at once.
 */
#include "tools/contentgen/Clipart.h"

#include <librsvg/rsvg.h>

#include <atomic>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "tools/contentgen/Raster.h"

namespace fs = std::filesystem;

// librsvg lays out SVG text through fontconfig, which keeps a few allocations to process
// exit. The leak checker of sanitizer builds reads this (unused otherwise).
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
// Keeps the leak checker from printing a summary of the suppressions it matched.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_options() {
  return "print_suppressions=0";
}

namespace contentgen {
namespace {

// Drawings are laid out in a square of this size, inside a surface with room around it
// for ink that strays off the drawing's page.
constexpr double kReference = 512;
// With a margin on both sides the surface is 512 + 2 * 256 = 1024 pixels square, and ink can lie
// at negative page coordinates.
constexpr int kMeasureMargin = 256;

// Owns one reference to each parsed drawing and drops them when its thread ends. A null entry
// stands for a file that failed to load.
struct HandleCache {
  std::map<std::string, RsvgHandle*> handles;
  ~HandleCache() {
    for (auto& [path, handle] : handles)
      if (handle) g_object_unref(handle);
  }
};

// Returns a borrowed handle that stays valid until the calling thread ends, so callers must
// neither unref it nor pass it to another thread. A failed load stays in the cache as null and is
// not tried again on that thread.
RsvgHandle* HandleFor(const fs::path& file) {
  thread_local HandleCache cache;
  auto [it, inserted] = cache.handles.try_emplace(file.string(), nullptr);
  if (inserted) {
    GError* error = nullptr;
    it->second = rsvg_handle_new_from_file(file.c_str(), &error);
    if (error) g_error_free(error);
  }
  return it->second;
}

bool RenderReference(RsvgHandle* handle, cairo_t* cr) {
  RsvgRectangle viewport{0, 0, kReference, kReference};
  GError* error = nullptr;
  const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
  if (error) g_error_free(error);
  return ok;
}

// Ink box, mirror difference and colourfulness from one reference rendering.
bool Measure(const fs::path& file, ClipartObject& object) {
  RsvgHandle* handle = HandleFor(file);
  if (!handle) return false;
  const int side = static_cast<int>(kReference) + 2 * kMeasureMargin;
  Surface surface(side, side);
  cairo_t* cr = cairo_create(surface.Get());
  cairo_translate(cr, kMeasureMargin, kMeasureMargin);
  const bool drawn = RenderReference(handle, cr);
  cairo_destroy(cr);
  if (!drawn) return false;
  // Pending drawing must be finished before the pixels are read directly.
  cairo_surface_flush(surface.Get());

  const auto alpha = [&](int x, int y) { return surface.Pixel(x, y) >> 24; };
  // The box starts inside out, so right is still -1 if no pixel passes the alpha threshold, and
  // the check below catches an empty drawing.
  int left = side, top = side, right = -1, bottom = -1;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      if (alpha(x, y) > 12) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  // Ink that passes is at least 9 pixels each way, so Aspect() and the scaling in Draw never
  // divide by zero.
  if (right < 0 || right - left < 8 || bottom - top < 8) return false;
  // Ink that reaches the edge of the surface strays too far off the page to be placed whole.
  if (left == 0 || top == 0 || right == side - 1 || bottom == side - 1) return false;
  // Moves the box from surface to page coordinates. Ink from column 300 to 699 gets x 44 and width
  // 400, since both end columns count.
  object.ink = {static_cast<double>(left - kMeasureMargin), static_cast<double>(top - kMeasureMargin),
                static_cast<double>(right - left + 1), static_cast<double>(bottom - top + 1)};

  // Colourfulness from the pixels; the mirror test on a coarse grid of average colours, so
  // that thin lines a pixel apart do not make a symmetric drawing look asymmetric.
  constexpr int kGrid = 16;
  double cell[kGrid][kGrid][4] = {};
  int cellCount[kGrid][kGrid] = {};
  long inked = 0, saturated = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      const uint32_t p = surface.Pixel(x, y);
      // Dividing by the inclusive size keeps the index below 16: in ink 400 wide, the last offset
      // 399 gives 399 * 16 / 400 = 15.
      const int gx = (x - left) * kGrid / (right - left + 1), gy = (y - top) * kGrid / (bottom - top + 1);
      cell[gy][gx][0] += (p >> 16) & 0xff;
      cell[gy][gx][1] += (p >> 8) & 0xff;
      cell[gy][gx][2] += p & 0xff;
      cell[gy][gx][3] += p >> 24;
      ++cellCount[gy][gx];
      // Faint pixels count towards the grid averages above but not towards the colour share.
      if ((p >> 24) < 64) continue;
      ++inked;
      const Hsv hsv = ToHsv(Unpremultiply(p));
      if (hsv.s > 0.3 && hsv.v > 0.25) ++saturated;
    }
  int inkedCells = 0, differingCells = 0;
  for (int gy = 0; gy < kGrid; ++gy)
    for (int gx = 0; gx < kGrid; ++gx) {
      const double* a = cell[gy][gx];
      const double* b = cell[gy][kGrid - 1 - gx];
      // Ink narrower or lower than 16 pixels leaves some cells without a pixel; the minimum of 1
      // avoids dividing by zero there.
      const double na = std::max(1, cellCount[gy][gx]), nb = std::max(1, cellCount[gy][kGrid - 1 - gx]);
      const double alphaA = a[3] / na / 255, alphaB = b[3] / nb / 255;
      // A pair is skipped only when both sides are nearly blank; ink facing a blank cell is just
      // the difference being looked for.
      if (alphaA < 0.25 && alphaB < 0.25) continue;
      ++inkedCells;
      double gap = 0;
      // The colours are premultiplied, so a lower coverage also adds to this gap, whose largest
      // possible value is 3 * 255 = 765.
      for (int c = 0; c < 3; ++c) gap += std::abs(a[c] / na - b[c] / nb);
      if (std::abs(alphaA - alphaB) > 0.3 || gap > 160) ++differingCells;
    }
  // More than a quarter of the inked cells must differ from their partners: with 80 inked cells,
  // 21 are enough and 20 are not.
  object.mirrorable = inkedCells > 0 && differingCells > inkedCells * 0.25;
  object.colourful = inked > 0 && saturated > inked * 0.3;
  return true;
}

}  // namespace

// A malformed entry fails the whole load, while a drawing that cannot be measured costs only
// itself. The list is therefore checked in full before any drawing is opened.
std::optional<ClipartLibrary> ClipartLibrary::Load(const fs::path& catalogue, const fs::path& clipartRoot, int workers,
                                                   std::string* error) {
  auto fail = [&](std::string message) -> std::optional<ClipartLibrary> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  std::ifstream in(catalogue);
  if (!in) return fail("cannot read " + catalogue.string());
  // The last argument turns exceptions off, so bad JSON comes back as a discarded value that the
  // next check tests.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.contains("objects") || !doc["objects"].is_array())
    return fail(catalogue.string() + ": expected {\"objects\": [...]}");

  ClipartLibrary library;
  library._root = clipartRoot;
  std::set<std::string> names;
  for (const auto& item : doc["objects"]) {
    // A missing key yields a null value here, so absent and wrongly typed fields are refused by
    // the same test.
    if (!item.is_object() || !item.value("name", nlohmann::json()).is_string() ||
        !item.value("file", nlohmann::json()).is_string() || !item.value("group", nlohmann::json()).is_string())
      return fail(catalogue.string() + ": every object needs a name, a file and a group");
    ClipartObject object;
    object.name = item["name"].get<std::string>();
    object.file = item["file"].get<std::string>();
    object.group = item["group"].get<std::string>();
    // The types must be checked before the value() calls below, which throw when the key holds
    // something other than a string.
    for (const char* key : {"size", "kind"})
      if (item.contains(key) && !item[key].is_string())
        return fail(catalogue.string() + ": " + object.name + ": " + key + " is a name");
    const auto size = ParseSizeClass(item.value("size", std::string("medium")));
    if (!size) return fail(catalogue.string() + ": " + object.name + ": size is tiny, small, medium, large or huge");
    object.size = *size;
    const std::string kind = item.value("kind", std::string("ground"));
    if (kind != "ground" && kind != "sky") return fail(catalogue.string() + ": " + object.name + ": kind is ground or sky");
    object.sky = kind == "sky";
    if (item.contains("themes")) {
      if (!item["themes"].is_array()) return fail(catalogue.string() + ": " + object.name + ": themes is a list");
      for (const auto& theme : item["themes"])
        if (theme.is_string()) object.themes.push_back(theme.get<std::string>());
    }
    if (!names.insert(object.name).second) return fail(catalogue.string() + ": duplicate name " + object.name);
    if (fs::path(object.file).is_absolute() || object.file.find("..") != std::string::npos)
      return fail(catalogue.string() + ": " + object.name + ": the file must lie inside the clip-art folder");
    library._objects.push_back(std::move(object));
  }

  // Holds char rather than bool because threads write neighbouring elements at the same time, and
  // vector<bool> packs several into one byte.
  std::vector<char> usable(library._objects.size(), 0);
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < std::max(1, workers); ++t)
    threads.emplace_back([&] {
      // The shared counter hands each index to exactly one thread, so no object has two writers.
      // The list must not grow or shrink until the threads are joined.
      for (std::size_t i = next++; i < library._objects.size(); i = next++)
        usable[i] = Measure(clipartRoot / library._objects[i].file, library._objects[i]);
    });
  // The workers' handle caches end with them, so a drawing is parsed again when another thread
  // first draws it.
  for (auto& thread : threads) thread.join();

  // Keeps the list order but closes the holes, so an index counts usable drawings and not
  // catalogue entries. Only kept objects are moved from, which leaves the file name intact for the
  // warning.
  std::vector<ClipartObject> kept;
  for (std::size_t i = 0; i < library._objects.size(); ++i) {
    if (usable[i])
      kept.push_back(std::move(library._objects[i]));
    else
      std::cerr << "contentgen: leaving out " << library._objects[i].file
                << " (does not load, draws nothing or draws far off its page)\n";
  }
  library._objects = std::move(kept);
  if (library._objects.empty()) return fail("no usable clip art under " + clipartRoot.string());
  return library;
}

// Matches exact lower-case names only; Load turns nullopt into an error that lists the choices.
std::optional<SizeClass> ParseSizeClass(std::string_view name) {
  if (name == "tiny") return SizeClass::Tiny;
  if (name == "small") return SizeClass::Small;
  if (name == "medium") return SizeClass::Medium;
  if (name == "large") return SizeClass::Large;
  if (name == "huge") return SizeClass::Huge;
  return std::nullopt;
}

// An empty theme asks for no filtering, and an object without themes suits every backdrop.
bool ClipartObject::Suits(std::string_view theme) const {
  return theme.empty() || themes.empty() || std::find(themes.begin(), themes.end(), theme) != themes.end();
}

std::vector<int> ClipartLibrary::Group(std::string_view group, std::string_view theme) const {
  std::vector<int> indices;
  for (std::size_t i = 0; i < _objects.size(); ++i)
    if (_objects[i].group == group && _objects[i].Suits(theme)) indices.push_back(static_cast<int>(i));
  return indices;
}

// Names come in order of first appearance. ComposePicture makes its seeded picks from this order,
// so rearranging the catalogue can change the pictures a seed gives.
std::vector<std::string> ClipartLibrary::GroupNames() const {
  std::vector<std::string> names;
  for (const auto& object : _objects)
    if (std::find(names.begin(), names.end(), object.group) == names.end()) names.push_back(object.group);
  return names;
}

// The index is not range-checked. Every false return comes before cr is touched, so a failure
// leaves the scene as it was.
bool ClipartLibrary::Draw(cairo_t* cr, int index, const Box& target, bool mirror, double hue) const {
  const ClipartObject& object = Object(index);
  RsvgHandle* handle = HandleFor(_root / object.file);
  if (!handle || target.Empty()) return false;
  // Each object is drawn on a layer of its own: a failed rendering cannot leave the scene's
  // context in a state of librsvg's, and recolouring needs the object's pixels alone.
  const Box area = target.Snapped();
  // The layer covers whole pixels around the target: x 10.4 with width 20 ends at 30.4, so the
  // layer starts at 10 and is 21 wide.
  Surface layer(static_cast<int>(area.w), static_cast<int>(area.h));
  // Cairo applies the transform added last to the drawing first, so ink is scaled, then flipped,
  // then shifted by the target's fraction of a pixel. With ink 400 wide and a target of 100, ink x
  // 100 becomes 25, or 75 when mirrored.
  auto place = [&](cairo_t* lc, double inkW, double inkH) {
    cairo_translate(lc, target.x - area.x, target.y - area.y);
    if (mirror) {
      cairo_translate(lc, target.w, 0);
      cairo_scale(lc, -1, 1);
    }
    cairo_scale(lc, target.w / inkW, target.h / inkH);
  };
  cairo_t* lc = cairo_create(layer.Get());
  place(lc, object.ink.w, object.ink.h);
  // Brings the ink's top left corner to the origin, which place() expects.
  cairo_translate(lc, -object.ink.x, -object.ink.y);
  bool ok = RenderReference(handle, lc);
  cairo_destroy(lc);
  if (!ok) {
    // librsvg refuses some transforms of some drawings (filters whose intermediate surface it
    // cannot size); the reference rendering always works, so scale that instead.
    const int side = static_cast<int>(kReference) + 2 * kMeasureMargin;
    Surface reference(side, side);
    cairo_t* rc = cairo_create(reference.Get());
    cairo_translate(rc, kMeasureMargin, kMeasureMargin);
    ok = RenderReference(handle, rc);
    cairo_destroy(rc);
    if (!ok) return false;
    // Starts from a fresh layer, as the failed attempt may have left part of the drawing on the
    // old one.
    layer = Surface(static_cast<int>(area.w), static_cast<int>(area.h));
    lc = cairo_create(layer.Get());
    place(lc, object.ink.w, object.ink.h);
    // The page begins at 256 on the reference surface, so ink x 44 gives an offset of -300 and
    // surface column 300, the first with ink, lands at 0.
    cairo_set_source_surface(lc, reference.Get(), -object.ink.x - kMeasureMargin, -object.ink.y - kMeasureMargin);
    // The filter belongs to the source pattern, so it has to be set after the source.
    cairo_pattern_set_filter(cairo_get_source(lc), CAIRO_FILTER_GOOD);
    cairo_paint(lc);
    cairo_destroy(lc);
  }
  if (hue != 0) layer.RotateHue(hue);
  cairo_save(cr);
  // Clips to the exact target, because the layer can reach up to a pixel past it on each side.
  cairo_rectangle(cr, target.x, target.y, target.w, target.h);
  cairo_clip(cr);
  cairo_set_source_surface(cr, layer.Get(), area.x, area.y);
  cairo_paint(cr);
  cairo_restore(cr);
  return true;
}

}  // namespace contentgen
