/*
 * Builds and edits RGBA8 pixel buffers whose size always matches width * height * 4, and makes the
 * sprites that share them. Each method that changes pixels draws a new version from one
 * process-wide counter and drops the prepared screen words; a new mutator must do both, or users
 * of the version and of those words would see stale pixels.
 */
#include "engine/media/Texture.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace engine {
namespace {
// Clamping first keeps the cast within 0..255, and lround rounds half up: 0.5 becomes 127.5, then
// 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }
}  // namespace

// Textures and sprites are made on workers too.
static std::atomic<uint64_t> gNextTextureVersion{1};
static std::atomic<uint64_t> gSpritesMade{0};

uint64_t Texture::NextVersion() { return gNextTextureVersion.fetch_add(1, std::memory_order_relaxed); }
// Reads the counter, which stands one past the last version given out: compare two results for
// change, not one with a texture's Version().
uint64_t Texture::LatestVersion() { return gNextTextureVersion.load(std::memory_order_relaxed); }

void Sprite::Made::Count() { gSpritesMade.fetch_add(1, std::memory_order_relaxed); }
uint64_t Sprite::MadeCount() { return gSpritesMade.load(std::memory_order_relaxed); }

// The buffer size uses the clamped members, so _width and _height must stay declared before _rgba.
// A negative side counts as 0.
Texture::Texture(int width, int height, std::string name)
    : _width(std::max(0, width)),
      _height(std::max(0, height)),
      _name(std::move(name)),
      _rgba(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4, 0) {}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, std::string name)
    : _width(std::max(0, width)), _height(std::max(0, height)), _name(std::move(name)), _rgba(std::move(rgba)) {
  // Decoded images hand their buffer over whole; only a wrong-sized one is fixed up.
  _rgba.resize(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4, 0);
}

Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::Clear();
  // Widened before multiplying so a large picture cannot overflow int. At width 4, pixel (1, 2)
  // starts at byte (2 * 4 + 1) * 4 = 36.
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) * 4;
  return Color::FromRgba8(_rgba[i], _rgba[i + 1], _rgba[i + 2], _rgba[i + 3]);
}

void Texture::SetPixel(int x, int y, Color color) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) * 4;
  _rgba[i] = ToByte(color.r);
  _rgba[i + 1] = ToByte(color.g);
  _rgba[i + 2] = ToByte(color.b);
  _rgba[i + 3] = ToByte(color.a);
  _version = NextVersion();
  _screen.reset();
}

void Texture::SetPixels(std::vector<uint8_t> rgba) {
  rgba.resize(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4, 0);
  _rgba = std::move(rgba);
  _version = NextVersion();
  _screen.reset();
}

void Texture::Fill(Color color) {
  uint8_t px[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  for (std::size_t i = 0; i < _rgba.size(); i += 4) std::copy(px, px + 4, _rgba.begin() + static_cast<std::ptrdiff_t>(i));
  _version = NextVersion();
  _screen.reset();
}

std::shared_ptr<Texture> Texture::Copy() const {
  auto copy = std::make_shared<Texture>(_width, _height, _rgba, _name);
  copy->SetReadable(true);
  return copy;
}

std::vector<uint8_t> Texture::TakePixels() {
  _width = 0;
  _height = 0;
  _version = NextVersion();
  _screen.reset();
  return std::exchange(_rgba, {});
}

void Texture::PrepareScreenPixels() {
  auto screen = std::make_unique<ScreenPixels>();
  const std::size_t count = _rgba.size() / 4;
  screen->argb.resize(count);
  const uint8_t* p = _rgba.data();
  uint32_t* out = screen->argb.data();
  uint32_t alphas = 0xff;
  for (std::size_t i = 0; i < count; ++i, p += 4) {
    out[i] = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    // One differing bit survives the AND: 0xff & 0xfe leaves 0xfe, so the result is 0xff only when
    // every alpha is. An empty texture counts as opaque.
    alphas &= p[3];
  }
  screen->opaque = alphas == 0xff;
  // The count check guards out[0] on an empty texture. A single pixel leaves an empty range, for
  // which all_of is true, so it is uniform.
  if (screen->opaque && count > 0 &&
      std::all_of(out + 1, out + count, [first = out[0]](uint32_t word) { return word == first; }))
    screen->uniform = out[0];
  _screen = std::move(screen);
}

Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, Vector4 border, float pixelsPerUnit)
    : _texture(std::move(texture)), _rect(rect), _pivot(pivot), _border(border), _pixelsPerUnit(pixelsPerUnit) {
  // Reads the member, since the parameter has been moved from.
  if (_texture) _name = _texture->Name();
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, std::string name) {
  // The size is read before the texture is moved into the sprite; a null texture gives an empty
  // rectangle.
  Rect rect(0, 0, texture ? static_cast<float>(texture->Width()) : 0.0f,
            texture ? static_cast<float>(texture->Height()) : 0.0f);
  auto sprite = std::make_shared<Sprite>(std::move(texture), rect);
  if (!name.empty()) sprite->SetName(std::move(name));
  return sprite;
}

}  // namespace engine
