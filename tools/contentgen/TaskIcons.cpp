/*
 * Turns a fixed table of SVG texts held in memory into PNG files in the daily-task folder of a
 * content tree. WriteTaskIcons makes the folder, then hands each table entry to RenderIcon, which
 * parses the text with librsvg, draws it on a cairo surface and writes that surface to disk. The
 * first failure ends the run: its reason goes into the caller's error string when one was given,
 * and icons already written stay in the folder.
 */
#include "tools/contentgen/TaskIcons.h"

#include <librsvg/rsvg.h>

#include <string_view>

#include "game/catalogue/ContentLayout.h"
#include "tools/contentgen/Raster.h"

namespace contentgen {
namespace {

// Edge of the square output in pixels. The drawings in the table declare the same width and
// height, so they map one to one; another value here would scale them through the viewport.
constexpr int kIconSize = 256;

// Both pointers refer to string literals, which live as long as the program, so entries own
// nothing. The file name also starts the parse and draw error messages.
struct Icon {
  const char* file;
  const char* svg;  // a 256 × 256 drawing in the game's palette
};

// Login: a calendar page with a check; ad: a film frame with a play mark; level: a flag on a hill;
// hints: a light bulb; events: a postcard with a stamp.
constexpr Icon kIcons[] = {
    {"Daily_icon_login.png", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256">
  <rect x="36" y="52" width="184" height="168" rx="28" fill="#F7FBFF" stroke="#24335A" stroke-width="10"/>
  <path d="M36 80a28 28 0 0 1 28-28h128a28 28 0 0 1 28 28v26H36z" fill="#FF5A6E" stroke="#24335A" stroke-width="10"/>
  <rect x="78" y="28" width="18" height="48" rx="9" fill="#24335A"/><rect x="160" y="28" width="18" height="48" rx="9" fill="#24335A"/>
  <path d="M86 162l30 30 56-62" fill="none" stroke="#43C463" stroke-width="20" stroke-linecap="round" stroke-linejoin="round"/>
</svg>)svg"},
    {"Daily_icon_ad.png", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256">
  <rect x="24" y="56" width="208" height="144" rx="26" fill="#7A5CFF" stroke="#24335A" stroke-width="10"/>
  <g fill="#F7FBFF"><rect x="40" y="70" width="20" height="16" rx="4"/><rect x="40" y="120" width="20" height="16" rx="4"/>
  <rect x="40" y="170" width="20" height="16" rx="4"/><rect x="196" y="70" width="20" height="16" rx="4"/>
  <rect x="196" y="120" width="20" height="16" rx="4"/><rect x="196" y="170" width="20" height="16" rx="4"/></g>
  <path d="M106 92v72l62-36z" fill="#FFD84D" stroke="#24335A" stroke-width="8" stroke-linejoin="round"/>
</svg>)svg"},
    {"Daily_icon_level.png", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256">
  <path d="M20 228c40-56 176-56 216 0z" fill="#43C463" stroke="#24335A" stroke-width="10" stroke-linejoin="round"/>
  <rect x="116" y="36" width="14" height="164" rx="7" fill="#24335A"/>
  <path d="M130 44h86l-22 34 22 34h-86z" fill="#FF9F43" stroke="#24335A" stroke-width="10" stroke-linejoin="round"/>
  <circle cx="123" cy="34" r="14" fill="#FFC83D" stroke="#24335A" stroke-width="8"/>
</svg>)svg"},
    {"Daily_icon_hints.png", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256">
  <g stroke="#FFD84D" stroke-width="14" stroke-linecap="round"><path d="M128 10v22"/><path d="M40 46l16 16"/>
  <path d="M216 46l-16 16"/><path d="M14 124h22"/><path d="M220 124h22"/></g>
  <path d="M128 44a76 76 0 0 0-46 136c10 8 14 18 14 30h64c0-12 4-22 14-30a76 76 0 0 0-46-136z" fill="#FFD84D" stroke="#24335A" stroke-width="10"/>
  <rect x="96" y="206" width="64" height="22" rx="8" fill="#B8C4D6" stroke="#24335A" stroke-width="8"/>
  <path d="M106 240h44" stroke="#24335A" stroke-width="12" stroke-linecap="round"/>
  <path d="M108 104c8-14 24-20 38-16" fill="none" stroke="#F7FBFF" stroke-width="12" stroke-linecap="round"/>
</svg>)svg"},
    {"Daily_icon_events.png", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256">
  <rect x="20" y="52" width="216" height="152" rx="20" fill="#F7FBFF" stroke="#24335A" stroke-width="10" transform="rotate(-6 128 128)"/>
  <g transform="rotate(-6 128 128)"><rect x="160" y="70" width="54" height="64" rx="6" fill="#FF5A6E" stroke="#24335A" stroke-width="6"/>
  <circle cx="187" cy="102" r="14" fill="#FFD84D"/><path d="M44 90h92M44 122h92M44 154h140" stroke="#8FD3FF" stroke-width="12" stroke-linecap="round"/></g>
</svg>)svg"},
};

// Parsing and drawing report through the same gerror. GLib wants it null on entry to a call that
// can set it, which holds for the second call because a failed first one has already returned.
bool RenderIcon(const Icon& icon, const std::filesystem::path& file, std::string* error) {
  GError* gerror = nullptr;
  // The view measures the text up to its terminating zero, giving librsvg the byte count it needs
  // without that zero.
  const std::string_view svg = icon.svg;
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror);
  if (!handle) {
    if (error) *error = std::string(icon.file) + ": " + (gerror ? gerror->message : "not a drawing");
    if (gerror) g_error_free(gerror);
    return false;
  }
  Surface surface(kIconSize, kIconSize);
  cairo_t* cr = cairo_create(surface.Get());
  // The document is fitted into this rectangle, here the entire surface.
  RsvgRectangle viewport{0, 0, kIconSize, kIconSize};
  const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
  // The context and the handle are released before the result is looked at, so the failure branch
  // below has only gerror left to free.
  cairo_destroy(cr);
  g_object_unref(handle);
  if (!drawn) {
    if (error) *error = std::string(icon.file) + ": " + (gerror ? gerror->message : "not drawn");
    if (gerror) g_error_free(gerror);
    return false;
  }
  // Pending drawing must reach the surface's pixels before they are read for the PNG.
  cairo_surface_flush(surface.Get());
  if (cairo_surface_write_to_png(surface.Get(), file.c_str()) != CAIRO_STATUS_SUCCESS) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace

bool WriteTaskIcons(const std::filesystem::path& root, std::string* error) {
  const std::filesystem::path folder = root / game::content::kDailyTaskIconFolder;
  // With an error code the call reports failure instead of throwing, and a folder that already
  // exists is no error, so a rerun works.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    if (error) *error = "cannot create " + folder.string() + ": " + ec.message();
    return false;
  }
  for (const Icon& icon : kIcons)
    if (!RenderIcon(icon, folder / icon.file, error)) return false;
  return true;
}

}  // namespace contentgen
