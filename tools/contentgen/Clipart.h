#pragma once
// The clip art that sample pictures are composed from: a curated list (clipart.json) of
// public-domain SVG drawings, each measured once so that a scene can place its visible
// ink exactly, whatever margins the drawing's page has.
//
// Drawing is thread-safe: every thread parses its own copy of a drawing on first use
// (librsvg handles are not shared between threads).
#include <cairo.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/contentgen/Geometry.h"

namespace contentgen {

// Real-world size classes, smallest first: a bug or a fruit, a cat or a flower, a dog or a
// bicycle, a cow or a car, a house or a tree.
enum class SizeClass { Tiny, Small, Medium, Large, Huge };
std::optional<SizeClass> ParseSizeClass(std::string_view name);

struct ClipartObject {
  std::string name;
  std::string file;                 // relative to the clip-art folder
  std::string group;                // objects of one group stand in for one another
  SizeClass size = SizeClass::Medium;
  bool sky = false;                 // flies above the horizon, without a shadow; else stands on the ground
  std::vector<std::string> themes;  // the backdrops it suits; empty: all
  // Measured: the ink's box in the drawing's reference frame, whether a mirror image looks
  // different, and whether turning its hues shows.
  Box ink;
  bool mirrorable = false;
  bool colourful = false;

  double Aspect() const { return ink.w / ink.h; }
  bool Suits(std::string_view theme) const;
};

class ClipartLibrary {
 public:
  // Reads the list and measures every drawing on `workers` threads. A drawing that does not
  // load or draws nothing is left out with a warning on stderr; no object at all is an error.
  static std::optional<ClipartLibrary> Load(const std::filesystem::path& catalogue,
                                            const std::filesystem::path& clipartRoot, int workers, std::string* error);

  const std::vector<ClipartObject>& Objects() const { return _objects; }
  const ClipartObject& Object(int index) const { return _objects[static_cast<std::size_t>(index)]; }
  // Indices of the objects of a group, in list order; with a theme, only those that suit it.
  std::vector<int> Group(std::string_view group, std::string_view theme = {}) const;
  std::vector<std::string> GroupNames() const;

  // Draws the object so that its ink fills `target` (the target's aspect should be the ink's),
  // mirrored left to right and its hues turned by `hue` degrees when asked; nothing is drawn
  // outside `target`.
  bool Draw(cairo_t* cr, int index, const Box& target, bool mirror, double hue = 0) const;

 private:
  std::filesystem::path _root;
  std::vector<ClipartObject> _objects;
};

}  // namespace contentgen
