/*
 * Turns a picture plan into the sprites of one puzzle. The scene is drawn twice, once with the
 * before side of each difference and once with the after side, and both drawings share the
 * backdrop, the fixed objects and the drawing order. RenderPuzzle then walks the differences,
 * cutting a patch from the finished pair of pictures and drawing a ring for the same region.
 * Patches come from comparing pixels, so both pictures must be complete before the first cut.
 */
#include "tools/contentgen/PuzzleRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace contentgen {

bool DrawPlacement(cairo_t* cr, const ClipartLibrary& library, const Placement& p) {
  if (!p.Present()) return true;
  // The shadow is a unit circle stretched to the ellipse by the transform, so one radial gradient
  // fits any proportions, fading from 28% black at the centre to clear at the rim. The restore
  // must come before the object is drawn, or the object would be moved and stretched too.
  if (p.shadow) {
    double cx, cy, rx, ry;
    p.ShadowEllipse(cx, cy, rx, ry);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* shade = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0.28);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0);
    cairo_set_source(cr, shade);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    cairo_restore(cr);
  }
  return library.Draw(cr, p.object, p.ink, p.mirror, p.hue);
}

namespace {

Surface DrawScene(const ClipartLibrary& library, const PicturePlan& plan, bool changed) {
  Surface surface(plan.width, plan.height);
  cairo_t* cr = cairo_create(surface.Get());
  plan.backdrop.Draw(cr, plan.width, plan.height);
  // Pointers into the plan, which outlives this call, so no placement is copied.
  std::vector<const Placement*> items;
  for (const auto& p : plan.fixed) items.push_back(&p);
  for (const auto& d : plan.differences) items.push_back(changed ? &d.after : &d.before);
  items.erase(std::remove_if(items.begin(), items.end(), [](const Placement* p) { return !p->Present(); }),
              items.end());
  // Farther objects first. Slots do not overlap, so this only matters for looks.
  std::stable_sort(items.begin(), items.end(),
                   [](const Placement* a, const Placement* b) { return a->ink.Bottom() < b->ink.Bottom(); });
  for (const Placement* p : items) DrawPlacement(cr, library, *p);
  cairo_destroy(cr);
  cairo_surface_flush(surface.Get());
  return surface;
}

}  // namespace

// With a region of 100 x 60 the sprite is 124 x 84 and the ring's radii are 55 and 35.
Surface DrawFrame(const Box& region) {
  const double w = region.w + 2 * kFrameOutset, h = region.h + 2 * kFrameOutset;
  Surface frame(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
  cairo_t* cr = cairo_create(frame.Get());
  auto ellipse = [&](double inset) {
    // Only the path is built under the stretched transform. It survives the restore, and stroking
    // in plain pixels afterwards keeps the line equally wide all round.
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, w / 2 - inset, h / 2 - inset);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
  };
  // The white line is 11 wide and so reaches 5.5 beyond its path; an inset of 7 leaves 1.5 pixels
  // to the sprite's edge. The red line on top is 6 wide, which leaves 2.5 pixels of white on
  // either side.
  ellipse(7);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
  cairo_set_line_width(cr, 11);
  cairo_stroke(cr);
  // Stroking clears the path, so the ellipse has to be built again.
  ellipse(7);
  cairo_set_source_rgb(cr, 0.95, 0.22, 0.16);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_flush(frame.Get());
  return frame;
}

Surface CutPatch(const Surface& base, const Surface& changed, const Box& region) {
  Surface patch = changed.Crop(region);
  cairo_surface_flush(patch.Get());
  const int w = patch.Width(), h = patch.Height(), x0 = static_cast<int>(region.x), y0 = static_cast<int>(region.y);
  // Opaque only where the pictures differ and kPatchBleed pixels round that: the patch's
  // edge then lies over pixels equal to the base, so wherever the game's filtering puts it,
  // it meets the backdrop without a step.
  std::vector<uint8_t> differs(static_cast<std::size_t>(w) * h, 0);
  // Recorded in a map of its own because the patch is cleared in place below.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      differs[static_cast<std::size_t>(y) * w + x] = patch.Pixel(x, y) != base.Pixel(x0 + x, y0 + y);
  // Two passes of at most 5 steps each give the same 5 x 5 square as one search of 25: a change at
  // (10, 10) keeps columns 8 to 12 and rows 8 to 12. Both passes stop at the patch's border.
  std::vector<uint8_t> across(differs.size(), 0);  // dilated along rows, then columns
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = std::max(0, x - kPatchBleed); k <= std::min(w - 1, x + kPatchBleed); ++k)
        if (differs[static_cast<std::size_t>(y) * w + k]) {
          across[static_cast<std::size_t>(y) * w + x] = 1;
          break;
        }
  for (int y = 0; y < h; ++y) {
    uint32_t* row = patch.Row(y);
    for (int x = 0; x < w; ++x) {
      bool keep = false;
      for (int k = std::max(0, y - kPatchBleed); k <= std::min(h - 1, y + kPatchBleed) && !keep; ++k)
        keep = across[static_cast<std::size_t>(k) * w + x];
      if (!keep) row[x] = 0;
    }
  }
  // The rows were written behind cairo's back, so it must be told before it uses the surface
  // again.
  cairo_surface_mark_dirty(patch.Get());
  return patch;
}

RenderedPuzzle RenderPuzzle(const ClipartLibrary& library, const PicturePlan& plan) {
  RenderedPuzzle out{DrawScene(library, plan, false), DrawScene(library, plan, true), {}, {}};
  for (const auto& d : plan.differences) {
    // Patches and frames are added in the order of the differences, so one index serves all three
    // lists.
    out.patches.push_back(CutPatch(out.base, out.changed, d.region));
    out.frames.push_back(DrawFrame(d.region));
  }
  return out;
}

}  // namespace contentgen
