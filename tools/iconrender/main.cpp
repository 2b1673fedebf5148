// iconrender: draws the interface icons (small SVG files of our own under assets/Icons/) into
// PNGs of one size, at build time, so the repository keeps only the vector sources.
//
//   iconrender SVG_FOLDER OUT_FOLDER SIZE
//
// Every NAME.svg becomes OUT_FOLDER/NAME.png, SIZE pixels wide and as high as its view box's shape
// (square icons are SIZE x SIZE), the drawing fitted to its view box.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool Render(const fs::path& svg, const fs::path& png, int size) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(svg.c_str(), &error);
  if (!handle) {
    std::cerr << "iconrender: " << svg.filename().string() << ": " << (error ? error->message : "unreadable") << "\n";
    if (error) g_error_free(error);
    return false;
  }
  gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
  RsvgLength width{}, height{};
  RsvgRectangle box{};
  rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height, &hasViewBox, &box);
  int rows = size;
  if (hasViewBox && box.width > 0 && box.height > 0)
    rows = std::clamp(static_cast<int>(std::lround(size * box.height / box.width)), 1, 4 * size);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, rows);
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, static_cast<double>(size), static_cast<double>(rows)};
  bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
  if (!ok) {
    std::cerr << "iconrender: " << svg.filename().string() << ": " << (error ? error->message : "not drawn") << "\n";
    if (error) g_error_free(error);
  }
  cairo_destroy(cr);
  ok = ok && cairo_surface_write_to_png(surface, png.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  g_object_unref(handle);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: iconrender SVG_FOLDER OUT_FOLDER SIZE\n";
    return 2;
  }
  const fs::path in = argv[1], out = argv[2];
  const int size = std::atoi(argv[3]);
  if (size < 8 || size > 1024 || !fs::is_directory(in)) {
    std::cerr << "iconrender: a folder of SVG files and a size from 8 to 1024 are needed\n";
    return 2;
  }
  std::vector<fs::path> sources;
  for (const auto& entry : fs::directory_iterator(in))
    if (entry.is_regular_file() && entry.path().extension() == ".svg") sources.push_back(entry.path());
  std::sort(sources.begin(), sources.end());
  fs::create_directories(out);
  int failed = 0;
  for (const fs::path& svg : sources) {
    if (!Render(svg, out / (svg.stem().string() + ".png"), size)) ++failed;
  }
  return failed == 0 ? 0 : 1;
}
