#include "tools/contentgen/PuzzleRenderer.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

bool DrawPlacement(cairo_t* cr, const ClipartLibrary& library, const Placement& p) {
  if (!p.Present()) return true;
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

Surface DrawFrame(const Box& region) {
  const double w = region.w + 2 * kFrameOutset, h = region.h + 2 * kFrameOutset;
  Surface frame(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
  cairo_t* cr = cairo_create(frame.Get());
  auto ellipse = [&](double inset) {
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, w / 2 - inset, h / 2 - inset);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
  };
  ellipse(7);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
  cairo_set_line_width(cr, 11);
  cairo_stroke(cr);
  ellipse(7);
  cairo_set_source_rgb(cr, 0.95, 0.22, 0.16);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_flush(frame.Get());
  return frame;
}

RenderedPuzzle RenderPuzzle(const ClipartLibrary& library, const PicturePlan& plan) {
  RenderedPuzzle out{DrawScene(library, plan, false), DrawScene(library, plan, true), {}, {}};
  for (const auto& d : plan.differences) {
    out.patches.push_back(out.changed.Crop(d.region));
    out.frames.push_back(DrawFrame(d.region));
  }
  return out;
}

}  // namespace contentgen
