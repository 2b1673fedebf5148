/*
 * Turns PNG and JPEG bytes into RGBA textures and textures back into encoded bytes or files, using
 * SDL_image for the pixel work. Input is first walked by hand, marker by marker or chunk by chunk,
 * so that malformed, truncated or oversized data is turned down before a decoder allocates
 * anything. Decoded pixels live in buffers borrowed from a process-wide, mutex-guarded pool, and a
 * texture's deleter hands its buffer back. Encoding runs the other way: the texture's pixels are
 * wrapped in a surface and written through a stream that fills a byte vector. Failures are logged
 * and copied to the optional error string, while a cancelled decode sets the string without
 * logging.
 */
#include "engine/media/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>

#include "engine/core/Async.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/FileSystem.h"

namespace engine {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Reads big-endian, the byte order of both formats: 00 00 01 00 gives 256. Each byte is widened
// before the shift, because a promoted int shifted by 24 could reach the sign bit. The caller must
// have checked that four bytes are there.
uint32_t Be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
uint32_t Be16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | uint32_t{p[1]}; }

// Lets a caller report and return in one statement; a null `error` just drops the reason.
std::optional<ImageInfo> Fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return std::nullopt;
}

// Walks the chunks from the signature to IEND without unpacking image data or verifying checksums;
// bytes after IEND are ignored. The signature must already have matched: that guarantees at least
// 8 bytes, so the unsigned `n - pos` cannot wrap on the first pass.
std::optional<ImageInfo> InspectPng(std::span<const uint8_t> b, std::string* error) {
  const std::size_t n = b.size();
  std::size_t pos = sizeof(kPngSignature);
  ImageInfo info{ImageFormat::Png, 0, 0};
  bool first = true;
  bool sawData = false;
  for (;;) {
    if (n - pos < 8) return Fail(error, "truncated PNG (chunk header past the end of the data)");
    const uint32_t length = Be32(&b[pos]);
    const std::string type(reinterpret_cast<const char*>(&b[pos + 4]), 4);
    if (length > 0x7FFFFFFFu) return Fail(error, "malformed PNG (chunk length out of range)");
    // The header check above keeps `n - pos - 8` from wrapping, and the length limit keeps the
    // addition from overflowing. The extra 4 bytes are the checksum after the chunk's data.
    // Passing this test also means `pos` never moves beyond `n`.
    if (n - pos - 8 < std::size_t{length} + 4)
      return Fail(error, "truncated PNG (chunk " + type + " runs past the end)");
    if (first) {
      if (type != "IHDR" || length != 13) return Fail(error, "malformed PNG (no header chunk)");
      // Clamped so that a huge unsigned value does not turn negative in the cast; it stays huge
      // and meets the size limits in DecodeImpl. Zero is turned down after the walk.
      info.width = static_cast<int>(std::min<uint32_t>(Be32(&b[pos + 8]), 0x7FFFFFFFu));
      info.height = static_cast<int>(std::min<uint32_t>(Be32(&b[pos + 12]), 0x7FFFFFFFu));
      first = false;
    }
    if (type == "IDAT") sawData = true;
    // 4 bytes of length, 4 of type and 4 of checksum surround the data: the header chunk at 8 with
    // length 13 puts the next chunk at 33.
    pos += 12 + std::size_t{length};
    if (type == "IEND") break;
  }
  if (!sawData) return Fail(error, "malformed PNG (no image data)");
  if (info.width <= 0 || info.height <= 0) return Fail(error, "malformed PNG (zero size)");
  return info;
}

// C4, C8 and CC lie inside the range but do not begin a frame, so their segments must not be read
// as holding a picture size.
bool IsStartOfFrame(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks segments and scans up to the end-of-image marker. It starts behind the two-byte start
// marker, which DetectFormat has matched. A file may hold several scans, as progressive ones do,
// so the outer loop resumes after each; if there is more than one frame header, the last one sets
// the size.
std::optional<ImageInfo> InspectJpeg(std::span<const uint8_t> b, std::string* error) {
  const std::size_t n = b.size();
  std::size_t pos = 2;
  ImageInfo info{ImageFormat::Jpeg, 0, 0};
  bool sawFrame = false;
  for (;;) {
    if (pos >= n) return Fail(error, "truncated JPEG (no end-of-image marker)");
    if (b[pos] != 0xFF) return Fail(error, "malformed JPEG (expected a marker at offset " + std::to_string(pos) + ")");
    while (pos < n && b[pos] == 0xFF) ++pos;  // fill bytes
    if (pos >= n) return Fail(error, "truncated JPEG (no end-of-image marker)");
    const uint8_t marker = b[pos++];
    if (marker == 0xD9) break;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // markers without a segment
    // FF 00 has a meaning only inside scan data, and a second start-of-image marker does not
    // belong within a picture.
    if (marker == 0x00 || marker == 0xD8) return Fail(error, "malformed JPEG (unexpected marker)");
    if (n - pos < 2) return Fail(error, "truncated JPEG (segment header past the end)");
    // The length counts its own two bytes but not the marker. That is why less than 2 is
    // malformed, and why adding it to `pos` lands on the next marker: with 00 10 here, `pos` moves
    // on by 16.
    const std::size_t length = Be16(&b[pos]);
    if (length < 2) return Fail(error, "malformed JPEG (segment length out of range)");
    if (n - pos < length) return Fail(error, "truncated JPEG (segment runs past the end)");
    if (IsStartOfFrame(marker)) {
      // Two bytes of length, one of precision, two of height, two of width and one component count
      // make 8. The test keeps the reads below inside the segment; note that height comes before
      // width.
      if (length < 8) return Fail(error, "malformed JPEG (short frame header)");
      info.height = static_cast<int>(Be16(&b[pos + 3]));
      info.width = static_cast<int>(Be16(&b[pos + 5]));
      sawFrame = true;
    }
    pos += length;
    // Only a start-of-scan segment is followed by data that has no length of its own; after others
    // the next marker comes directly.
    if (marker != 0xDA) continue;
    if (!sawFrame) return Fail(error, "malformed JPEG (scan before the frame header)");
    // Entropy-coded data: a 0xFF is either stuffed (FF 00), a restart marker, or the next marker.
    for (;;) {
      const uint8_t* found = static_cast<const uint8_t*>(std::memchr(&b[0] + pos, 0xFF, n - pos));
      if (!found) return Fail(error, "truncated JPEG (scan data runs past the end)");
      pos = static_cast<std::size_t>(found - &b[0]);
      if (pos + 1 >= n) return Fail(error, "truncated JPEG (scan data runs past the end)");
      const uint8_t next = b[pos + 1];
      // Stuffed bytes and restart markers belong to the scan, so the search goes on behind them.
      // FF D9 leaves the loop with `pos` on the FF, and the outer loop then reads the marker and
      // finishes.
      if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
        pos += 2;
        continue;
      }
      break;  // pos is at the next marker (or its fill bytes)
    }
  }
  if (!sawFrame) return Fail(error, "malformed JPEG (no frame header)");
  if (info.width <= 0 || info.height <= 0) return Fail(error, "malformed JPEG (zero size)");
  return info;
}

// The loaders keep process-wide state that IMG_Init sets up; it must not race.
bool EnsureSdlImage(std::string* error) {
  // The first call's outcome is kept for the whole process: later calls, from whichever thread,
  // wait for it if needed and then read the same flags. Both loaders must be present, even if the
  // caller needs just one.
  static std::once_flag once;
  static int flags = 0;
  std::call_once(once, [] { flags = IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
  if ((flags & (IMG_INIT_PNG | IMG_INIT_JPG)) == (IMG_INIT_PNG | IMG_INIT_JPG)) return true;
  if (error) *error = std::string("image library unavailable: ") + IMG_GetError();
  return false;
}

// Level pictures are big (6 MB for 1500x1000) and come and go with every level. A fresh buffer each
// time is zero-filled and page-faulted in again (the allocator hands such sizes back to the system
// on free); so the buffers of decoded textures return here when the texture goes, and the next
// decode of a similar size writes over one.
class PixelBufferPool {
 public:
  static constexpr std::size_t kMinBytes = std::size_t{256} * 1024;  // smaller ones are cheap to allocate
  // Both limits hold together: Give evicts until the count and the byte total leave room for the
  // newcomer.
  static constexpr std::size_t kMaxBuffers = 6;
  static constexpr std::size_t kMaxTotalBytes = std::size_t{96} * 1024 * 1024;

  // Never destroyed: textures may be freed during exit, after static destructors ran.
  static PixelBufferPool& Instance() {
    static auto* pool = new PixelBufferPool;
    return *pool;
  }

  // A buffer of `bytes` bytes whose contents are unspecified; the caller writes all of it.
  std::vector<uint8_t> Take(std::size_t bytes) {
    // Give refuses buffers under this size, so small requests skip the lock and the search. A
    // 1500x1000 picture needs 6,000,000 bytes and accepts a pooled capacity from that up to
    // 12,000,000.
    if (bytes >= kMinBytes) {
      std::lock_guard lock(_mutex);
      auto best = _free.end();
      for (auto it = _free.begin(); it != _free.end(); ++it) {
        // At most twice the size, so a small picture does not hold a big buffer.
        if (it->capacity() < bytes || it->capacity() > 2 * bytes) continue;
        // Keeps the tightest fit, leaving larger buffers for larger pictures.
        if (best == _free.end() || it->capacity() < best->capacity()) best = it;
      }
      if (best != _free.end()) {
        std::vector<uint8_t> buffer = std::move(*best);
        _free.erase(best);
        // The total counts capacities, not sizes, so the same measure has to be added in Give and
        // subtracted here; otherwise the byte limit would drift.
        _totalBytes -= buffer.capacity();
        buffer.resize(bytes);  // within capacity: only a tail beyond the old size is written
        return buffer;
      }
    }
    // Reached when nothing fits, after the lock has been released, so a large allocation does not
    // hold up other threads.
    return std::vector<uint8_t>(bytes);
  }

  // Takes ownership; a buffer that is refused is freed on return. One larger than the whole byte
  // limit is refused up front, since it would push out the others and still not fit.
  void Give(std::vector<uint8_t> buffer) {
    const std::size_t bytes = buffer.capacity();
    if (bytes < kMinBytes || bytes > kMaxTotalBytes) return;
    std::lock_guard lock(_mutex);
    // Ends at the latest with an empty pool, where the total is 0 and `bytes` is known to fit.
    // With 92 MiB held, an 8 MiB arrival evicts until at most 88 MiB remain.
    while (!_free.empty() && (_free.size() >= kMaxBuffers || _totalBytes + bytes > kMaxTotalBytes)) {
      _totalBytes -= _free.front().capacity();
      _free.pop_front();  // the oldest goes first
    }
    _totalBytes += bytes;
    _free.push_back(std::move(buffer));
  }

  // Affects idle buffers only. Those still owned by textures are not in the list and can come back
  // through Give later.
  void Clear() {
    std::lock_guard lock(_mutex);
    _free.clear();
    _totalBytes = 0;
  }

 private:
  std::mutex _mutex;
  std::deque<std::vector<uint8_t>> _free;
  std::size_t _totalBytes = 0;
};

// The variable exists so that its initializer runs during static initialization and registers the
// callback; its value is not read.
[[maybe_unused]] const bool kResetRegistered = ResetRegistry::Register([] { PixelBufferPool::Instance().Clear(); });

// The custom deleter closes the pool's cycle: it must take the pixels out before deleting the
// texture, or the buffer would be freed with it. It runs on the thread that drops the last
// reference, which the pool's mutex allows for.
std::shared_ptr<Texture> PooledTexture(int width, int height, std::vector<uint8_t> pixels, std::string name) {
  return std::shared_ptr<Texture>(new Texture(width, height, std::move(pixels), std::move(name)), [](Texture* texture) {
    PixelBufferPool::Instance().Give(texture->TakePixels());
    delete texture;
  });
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The encoded bytes as a read-only stream whose reads fail once `cancel` fires: the decoders
// read a few KiB at a time, so a cancelled decode ends within moments.
class CancellableSource {
 public:
  // Copies neither the bytes nor the token, so both must outlive the object.
  CancellableSource(std::span<const uint8_t> bytes, const CancellationToken& cancel) : _bytes(bytes), _cancel(cancel) {}

  // The stream holds a raw pointer to this object, which must therefore stay in place until the
  // stream is closed. Null when SDL cannot allocate the stream.
  SDL_RWops* Open() {
    SDL_RWops* ops = SDL_AllocRW();
    if (!ops) return nullptr;
    ops->type = SDL_RWOPS_UNKNOWN;
    ops->hidden.unknown.data1 = this;
    ops->size = [](SDL_RWops* self) { return static_cast<Sint64>(Of(self)._bytes.size()); };
    // Clamping keeps `_at` within 0 and the size, so the remaining count in the read callback
    // cannot go negative. Seeking 10 beyond the end of 100 bytes reports 100.
    ops->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
      CancellableSource& source = Of(self);
      const auto size = static_cast<Sint64>(source._bytes.size());
      Sint64 at = whence == RW_SEEK_SET ? offset : whence == RW_SEEK_CUR ? source._at + offset : size + offset;
      source._at = std::clamp<Sint64>(at, 0, size);
      return source._at;
    };
    ops->read = [](SDL_RWops* self, void* into, size_t size, size_t count) -> size_t {
      CancellableSource& source = Of(self);
      if (source._cancel.IsCancellationRequested()) {
        SDL_SetError("cancelled");
        return 0;
      }
      // Also guards the division by `size` below.
      if (size == 0 || count == 0) return 0;
      const auto left = static_cast<size_t>(static_cast<Sint64>(source._bytes.size()) - source._at);
      // Delivers whole items only, as the SDL read contract counts items: with 10 bytes left,
      // items of 4 and 5 requested, it copies 8 bytes, returns 2 and leaves 2 unread.
      const size_t whole = std::min(count, left / size);
      std::memcpy(into, source._bytes.data() + source._at, whole * size);
      source._at += static_cast<Sint64>(whole * size);
      return whole;
    };
    ops->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
    // Frees the stream alone; the bytes and the source object belong to the caller.
    ops->close = [](SDL_RWops* self) {
      SDL_FreeRW(self);
      return 0;
    };
    return ops;
  }

 private:
  static CancellableSource& Of(SDL_RWops* ops) { return *static_cast<CancellableSource*>(ops->hidden.unknown.data1); }

  std::span<const uint8_t> _bytes;
  const CancellationToken& _cancel;
  Sint64 _at = 0;
};

// Runs the checks from cheap to costly: byte count, structure, codec limits, the caller's budget,
// and only then the library and the pixels.
std::shared_ptr<Texture> DecodeImpl(std::span<const uint8_t> bytes, const std::string& label, std::string textureName,
                                    std::string* error, const ImageBudget& budget, const CancellationToken& cancel = {}) {
  auto fail = [&](const std::string& reason) -> std::shared_ptr<Texture> {
    Log::Error("ImageCodec: cannot decode " + label + ": " + reason);
    if (error) *error = reason;
    return nullptr;
  };
  // A budget can tighten the codec's limit but not raise it.
  const std::size_t maxFileBytes = std::min(budget.maxFileBytes, ImageCodec::kMaxFileBytes);
  if (bytes.size() > maxFileBytes) return fail("larger than " + std::to_string(maxFileBytes) + " bytes");
  std::string why;
  auto info = ImageCodec::Inspect(bytes, &why);
  if (!info) return fail(why);
  if (info->width > ImageCodec::kMaxSide || info->height > ImageCodec::kMaxSide ||
      int64_t{info->width} * info->height > ImageCodec::kMaxPixels) {
    return fail(std::to_string(info->width) + "x" + std::to_string(info->height) + " is larger than the limit of " +
                std::to_string(ImageCodec::kMaxSide) + " pixels a side");
  }
  // Multiplied in 64 bits, since two int sides can overflow an int: 50000x50000 is 2.5 billion.
  if (int64_t{info->width} * info->height > budget.maxPixels) {
    return fail(std::to_string(info->width) + "x" + std::to_string(info->height) + " is over this picture's budget of " +
                std::to_string(budget.maxPixels) + " pixels");
  }
  if (!EnsureSdlImage(&why)) return fail(why);
  // Declared outside the choice below so that it outlives the stream. A token that cannot fire
  // needs no polling, and SDL's plain memory stream serves instead.
  CancellableSource cancellable(bytes, cancel);
  SDL_RWops* source = cancel.CanBeCanceled() ? cancellable.Open()
                                             : SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!source) return fail(SDL_GetError());
  // The argument 1 makes the library close `source`, on failure too, so no path below frees it.
  SurfacePtr decoded(IMG_LoadTyped_RW(source, 1, info->format == ImageFormat::Png ? "PNG" : "JPG"));
  // A JPEG decoder short of data pads the picture instead of failing: the token decides.
  if (cancel.IsCancellationRequested()) {
    if (error) *error = "cancelled";
    return nullptr;
  }
  if (!decoded) return fail(std::string("corrupt image data (") + IMG_GetError() + ")");
  // The limits above were applied to the header's size, so a surface of another size has not
  // passed them.
  if (decoded->w != info->width || decoded->h != info->height) return fail("decoded size differs from the header");
  // The two layouts the decoders give for nearly every file are copied by hand (the generic
  // conversion costs a full extra pass and buffer); anything else goes through the converter.
  const Uint32 layout = decoded->format->format;
  SurfacePtr converted;
  if (layout != SDL_PIXELFORMAT_RGBA32 && layout != SDL_PIXELFORMAT_RGB24) {
    converted.reset(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) return fail(std::string("pixel conversion failed (") + SDL_GetError() + ")");
  }
  SDL_Surface* surface = converted ? converted.get() : decoded.get();
  const bool rgb = surface->format->format == SDL_PIXELFORMAT_RGB24;
  const std::size_t width = static_cast<std::size_t>(surface->w);
  const std::size_t rowBytes = width * 4;
  // The buffer may still hold an older picture. The loop below writes `rowBytes` bytes in each
  // row, which covers all of it.
  std::vector<uint8_t> pixels = PixelBufferPool::Instance().Take(rowBytes * static_cast<std::size_t>(surface->h));
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return fail(SDL_GetError());
  for (int y = 0; y < surface->h; ++y) {
    // Source rows are `pitch` bytes apart and may end in padding, while the texture's rows are
    // packed: a 5-pixel RGB row has 15 bytes but may have a pitch of 16. One copy of the whole
    // block would shear the picture.
    const auto* src = static_cast<const uint8_t*>(surface->pixels) +
                      static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(y);
    uint8_t* dst = pixels.data() + rowBytes * static_cast<std::size_t>(y);
    if (!rgb) {
      std::memcpy(dst, src, rowBytes);
      continue;
    }
    // Widens three bytes to four and makes each pixel opaque, as this layout has no alpha.
    for (std::size_t x = 0; x < width; ++x, src += 3, dst += 4) {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
      dst[3] = 255;
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return PooledTexture(surface->w, surface->h, std::move(pixels), std::move(textureName));
}

// A write-only SDL stream that appends into a byte vector.
struct VectorSink {
  // Not owned; it must outlive the stream, as must the sink itself.
  std::vector<uint8_t>* out;
  std::size_t position = 0;
};

SDL_RWops* OpenSink(VectorSink& sink) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &sink;
  rw->size = [](SDL_RWops* context) -> Sint64 {
    return static_cast<Sint64>(static_cast<VectorSink*>(context->hidden.unknown.data1)->out->size());
  };
  rw->seek = [](SDL_RWops* context, Sint64 offset, int whence) -> Sint64 {
    auto* s = static_cast<VectorSink*>(context->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_CUR ? static_cast<Sint64>(s->position)
                                          : static_cast<Sint64>(s->out->size());
    Sint64 target = base + offset;
    // SDL_SetError returns -1, the failure value of a seek, and the position stays as it was. A
    // target beyond the end is accepted: the next write grows the vector and zero-fills the gap.
    if (target < 0) return SDL_SetError("seek before the start");
    s->position = static_cast<std::size_t>(target);
    return target;
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* context, const void* data, size_t size, size_t count) -> size_t {
    auto* s = static_cast<VectorSink*>(context->hidden.unknown.data1);
    const std::size_t bytes = size * count;
    // Grows only when the write passes the end, so writing after a seek back overwrites in place.
    // With 100 bytes held, 20 written at 90 make it 110, while 4 written at 10 leave it at 100.
    if (s->out->size() < s->position + bytes) s->out->resize(s->position + bytes);
    std::memcpy(s->out->data() + s->position, data, bytes);
    s->position += bytes;
    return count;
  };
  rw->close = [](SDL_RWops* context) -> int {
    SDL_FreeRW(context);
    return 0;
  };
  return rw;
}

// An empty vector is the failure signal that Save relies on. `quality` matters for JPEG alone.
std::vector<uint8_t> Encode(const Texture& texture, ImageFormat format, int quality, std::string* error) {
  const char* name = ImageFormatName(format);
  auto fail = [&](const std::string& reason) {
    Log::Error(std::string("ImageCodec: cannot encode '") + texture.Name() + "' as " + name + ": " + reason);
    if (error) *error = reason;
    return std::vector<uint8_t>{};
  };
  if (texture.Width() <= 0 || texture.Height() <= 0) return fail("the texture is empty");
  if (texture.Width() > ImageCodec::kMaxSide || texture.Height() > ImageCodec::kMaxSide)
    return fail("the texture is too large");
  // The format stores each side in 16 bits, so 65535 is the most it can express; the check stops a
  // little below that.
  if (format == ImageFormat::Jpeg && (texture.Width() > 65500 || texture.Height() > 65500))
    return fail("too large for JPEG");
  std::string why;
  if (!EnsureSdlImage(&why)) return fail(why);
  // SDL wants a mutable pointer but saving only reads the pixels.
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(texture.Pixels().data()), texture.Width(),
                                                        texture.Height(), 32, texture.Width() * 4,
                                                        SDL_PIXELFORMAT_RGBA32));
  // The surface borrows the texture's pixels, read as packed rows of 4 bytes per pixel; freeing it
  // leaves them with the texture.
  if (!surface) return fail(SDL_GetError());
  std::vector<uint8_t> bytes;
  VectorSink sink{&bytes};
  SDL_RWops* out = OpenSink(sink);
  if (!out) return fail(SDL_GetError());
  // The 1 hands `out` over to be closed by the library, so the failure path has nothing to
  // release. Quality is forced into 1 to 100: 0 becomes 1 and 250 becomes 100.
  int rc = format == ImageFormat::Png ? IMG_SavePNG_RW(surface.get(), out, 1)
                                      : IMG_SaveJPG_RW(surface.get(), out, 1, std::clamp(quality, 1, 100));
  if (rc != 0) return fail(IMG_GetError());
  if (bytes.empty()) return fail("the encoder wrote nothing");
  return bytes;
}

// The folder is tested before encoding, so a wrong path fails without the cost of compressing the
// picture.
bool Save(const Texture& texture, const std::filesystem::path& path, ImageFormat format, int quality,
          std::string* error) {
  std::string why;
  // Saving never makes folders: a missing one is more likely a wrong path than a wish.
  const std::filesystem::path folder = path.parent_path();
  // A bare file name such as "shot.png" has an empty parent path and goes on without the test.
  if (!folder.empty() && !FileSystem::IsDirectory(folder)) {
    why = "the folder '" + folder.string() + "' does not exist";
    Log::Error("ImageCodec: cannot write '" + path.string() + "': " + why);
    if (error) *error = why;
    return false;
  }
  std::vector<uint8_t> bytes = Encode(texture, format, quality, error);
  // Encode has already logged the reason and filled in `error`.
  if (bytes.empty()) return false;
  if (!FileSystem::WriteFileAtomic(path, std::span<const uint8_t>(bytes), &why)) {
    Log::Error("ImageCodec: cannot write '" + path.string() + "': " + why);
    if (error) *error = why;
    return false;
  }
  return true;
}

}  // namespace

// Returns a string literal, never null; a value outside the enumeration also ends at "unknown".
const char* ImageFormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::Png:
      return "PNG";
    case ImageFormat::Jpeg:
      return "JPEG";
    case ImageFormat::Unknown:
      break;
  }
  return "unknown";
}

// Judges by the leading bytes alone, not by a file name. Each size test must precede its
// comparison, and the inspectors depend on the minimum lengths established here.
ImageFormat ImageCodec::DetectFormat(std::span<const uint8_t> bytes) {
  if (bytes.size() >= sizeof(kPngSignature) &&
      std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin()))
    return ImageFormat::Png;
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageFormat::Jpeg;
  return ImageFormat::Unknown;
}

// Needs the complete file, not just its beginning: both walks go on to the end marker, so a
// correct header with the rest cut off is reported as truncated.
std::optional<ImageInfo> ImageCodec::Inspect(std::span<const uint8_t> bytes, std::string* error) {
  if (bytes.empty()) return Fail(error, "no data");
  switch (DetectFormat(bytes)) {
    case ImageFormat::Png:
      return InspectPng(bytes, error);
    case ImageFormat::Jpeg:
      return InspectJpeg(bytes, error);
    case ImageFormat::Unknown:
      break;
  }
  return Fail(error, "not a PNG or JPEG image");
}

std::shared_ptr<Texture> ImageCodec::Decode(std::span<const uint8_t> bytes, std::string_view name, std::string* error,
                                            ImageBudget budget, const CancellationToken& cancel) {
  // The quoted label is for log lines; the texture gets the plain name, which stays empty when
  // none was given.
  std::string label = name.empty() ? std::string("image in memory") : "'" + std::string(name) + "'";
  return DecodeImpl(bytes, label, std::string(name), error, budget, cancel);
}

std::shared_ptr<Texture> ImageCodec::DecodeFile(const std::filesystem::path& path, std::string* error,
                                                ImageBudget budget) {
  const std::string label = "'" + path.string() + "'";
  // The limit goes into the read itself, with the same minimum that DecodeImpl applies to the
  // bytes.
  auto bytes = FileSystem::ReadBytes(path, std::min(budget.maxFileBytes, kMaxFileBytes));
  if (!bytes) {
    Log::Error("ImageCodec: cannot decode " + label + ": " + bytes.error);
    if (error) *error = bytes.error;
    return nullptr;
  }
  // The texture is named after the file without folder or extension, "art/level1.png" giving
  // "level1", while log lines keep the full path.
  return DecodeImpl(*bytes, label, path.stem().string(), error, budget);
}

Task<std::shared_ptr<Texture>> ImageCodec::DecodeFileAsync(std::filesystem::path path) {
  // Must be built before the next statement moves `path` away. The job owns its copy of the path
  // and uses the default budget; a failed decode yields a null texture and a log line, as no error
  // string is passed.
  std::string what = "decode " + path.string();
  return RunOnWorker([path = std::move(path)] { return DecodeFile(path); }, std::move(what));
}

std::vector<uint8_t> ImageCodec::EncodePng(const Texture& texture, std::string* error) {
  // The 0 is a placeholder that the PNG branch does not read.
  return Encode(texture, ImageFormat::Png, 0, error);
}

std::vector<uint8_t> ImageCodec::EncodeJpeg(const Texture& texture, int quality, std::string* error) {
  return Encode(texture, ImageFormat::Jpeg, quality, error);
}

bool ImageCodec::SavePng(const Texture& texture, const std::filesystem::path& path, std::string* error) {
  return Save(texture, path, ImageFormat::Png, 0, error);
}

bool ImageCodec::SaveJpeg(const Texture& texture, const std::filesystem::path& path, int quality, std::string* error) {
  return Save(texture, path, ImageFormat::Jpeg, quality, error);
}

}  // namespace engine
