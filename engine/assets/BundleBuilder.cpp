/*
 * Gathers named texts and images in memory and writes them as one zip archive with a JSON
 * manifest. The file variants read their input and hand it to the in-memory ones, which check the
 * name through Accept before storing an item. A refused item is logged and leaves the list
 * unchanged. Write leaves the items alone, so more can be added and the bundle written again.
 */
#include "engine/assets/BundleBuilder.h"

#include <zip.h>

#include <algorithm>

#include "engine/assets/BundleFormat.h"
#include "engine/core/Log.h"
#include "engine/media/ImageCodec.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"

namespace engine {
namespace bf = bundle_format;

namespace {

// A fixed entry time keeps the output identical for identical input.
constexpr time_t kEntryTime = 347155200;  // 1981-01-01

// Returns false in every case, so that callers can log and fail in one return statement.
bool Refuse(const std::string& message) {
  Log::Error("BundleBuilder: " + message);
  return false;
}

}  // namespace

bool BundleBuilder::Accept(const std::string& name) {
  std::string why;
  if (!bf::IsValidAssetName(name, &why)) return Refuse("refused the asset name '" + name + "': " + why);
  // Names are unique across kinds: a text and a sprite cannot share one.
  if (std::any_of(_items.begin(), _items.end(), [&](const Item& item) { return item.name == name; }))
    return Refuse("the asset name '" + name + "' is already in the bundle");
  return true;
}

bool BundleBuilder::AddText(std::string name, std::string text) {
  if (!Accept(name)) return false;
  // Exactly kMaxEntryBytes is still accepted. The name is moved only in the last step, because the
  // messages before it need it.
  if (text.size() > bf::kMaxEntryBytes) return Refuse("the text '" + name + "' is too large");
  _items.push_back({std::move(name), BundleAssetKind::Text, std::vector<uint8_t>(text.begin(), text.end()), "txt", {}});
  return true;
}

// The file is read before the name is checked, so an unreadable file is reported ahead of a bad
// name.
bool BundleBuilder::AddTextFile(std::string name, const std::filesystem::path& file) {
  auto text = FileSystem::ReadText(file, bf::kMaxEntryBytes);
  if (!text) return Refuse("cannot add '" + name + "': " + text.error);
  return AddText(std::move(name), std::move(*text));
}

bool BundleBuilder::AddSprite(std::string name, const Texture& texture, SpriteOptions options) {
  if (!Accept(name)) return false;
  std::string why;
  std::vector<uint8_t> png = ImageCodec::EncodePng(texture, &why);
  // An empty buffer is how a failed encoding shows.
  if (png.empty()) return Refuse("cannot add the sprite '" + name + "': " + why);
  _items.push_back({std::move(name), BundleAssetKind::Sprite, std::move(png), "png", options});
  return true;
}

bool BundleBuilder::AddSpriteImage(std::string name, std::vector<uint8_t> encoded, SpriteOptions options) {
  if (!Accept(name)) return false;
  if (encoded.size() > bf::kMaxEntryBytes) return Refuse("the image of '" + name + "' is too large");
  // Decoded once here so that a bad image fails the build, not the game.
  std::string why;
  if (!ImageCodec::Decode(encoded, name, &why)) return Refuse("cannot add the sprite '" + name + "': " + why);
  // The bytes are stored as given, not encoded again, so a JPEG stays a JPEG. Whatever decoded but
  // is not PNG gets "jpg".
  const char* extension = ImageCodec::DetectFormat(encoded) == ImageFormat::Png ? "png" : "jpg";
  _items.push_back({std::move(name), BundleAssetKind::Sprite, std::move(encoded), extension, options});
  return true;
}

bool BundleBuilder::AddSpriteFile(std::string name, const std::filesystem::path& imageFile, SpriteOptions options) {
  auto bytes = FileSystem::ReadBytes(imageFile, bf::kMaxEntryBytes);
  if (!bytes) return Refuse("cannot add '" + name + "': " + bytes.error);
  return AddSpriteImage(std::move(name), std::move(*bytes), options);
}

std::vector<std::string> BundleBuilder::Names() const {
  std::vector<std::string> names;
  for (const auto& item : _items) names.push_back(item.name);
  return names;
}

// Runs in three stages: describe the items in a manifest, build the zip in a memory buffer, then
// read that buffer back and write it to the path. Each failure returns through the lambda, which
// fills the optional error and logs; on success the error is left untouched.
bool BundleBuilder::Write(const std::filesystem::path& path, std::string* error) const {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return Refuse("cannot write '" + path.string() + "': " + why);
  };
  Json manifest = Json::object();
  manifest["format"] = bf::kFormatName;
  manifest["version"] = bf::kVersion;
  Json assets = Json::array();
  std::vector<std::string> entryNames;
  for (std::size_t i = 0; i < _items.size(); ++i) {
    const Item& item = _items[i];
    // Entry names come from the position, not the asset name: a text at 0 becomes "assets/0.txt"
    // and a PNG at 1 "assets/1.png". The manifest links the two, and the later loop relies on
    // entryNames having the same order as the items.
    entryNames.push_back("assets/" + std::to_string(i) + "." + item.extension);
    Json record = Json::object();
    record["name"] = item.name;
    record["type"] = item.kind == BundleAssetKind::Text ? "text" : "sprite";
    record["entry"] = entryNames.back();
    if (item.kind == BundleAssetKind::Sprite) {
      record["pivot"] = Json::array({item.options.pivot.x, item.options.pivot.y});
      record["border"] =
          Json::array({item.options.border.x, item.options.border.y, item.options.border.z, item.options.border.w});
      record["pixelsPerUnit"] = item.options.pixelsPerUnit;
    }
    assets.push_back(std::move(record));
  }
  manifest["assets"] = std::move(assets);
  const std::string manifestText = DumpJson(manifest, 2);

  // Built in memory, then written in one atomic replace.
  zip_error_t zipError;
  zip_error_init(&zipError);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &zipError);
  if (!buffer) {
    // The message belongs to zipError, so it is copied before zip_error_fini releases it.
    std::string why = zip_error_strerror(&zipError);
    zip_error_fini(&zipError);
    return fail(why);
  }
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &zipError);
  if (!archive) {
    std::string why = zip_error_strerror(&zipError);
    zip_error_fini(&zipError);
    // A failed open does not take over the source, so it is still ours to free.
    zip_source_free(buffer);
    return fail(why);
  }
  zip_error_fini(&zipError);
  zip_source_keep(buffer);  // still ours after zip_close, to read the archive back

  auto add = [&](const std::string& name, const void* data, std::size_t size, bool compress) {
    // The final 0 means libzip neither copies nor frees the data. The manifest text and the items
    // must stay alive and unchanged until zip_close has read them.
    zip_source_t* source = zip_source_buffer(archive, data, size, 0);
    if (!source) return false;
    zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    // Once added, the source belongs to the archive; only a failed add leaves it to be freed here.
    if (index < 0) {
      zip_source_free(source);
      return false;
    }
    auto at = static_cast<zip_uint64_t>(index);
    return zip_set_file_compression(archive, at, compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) == 0 &&
           zip_file_set_mtime(archive, at, kEntryTime, 0) == 0;
  };
  bool ok = add(bf::kManifestEntry, manifestText.data(), manifestText.size(), true);
  for (std::size_t i = 0; ok && i < _items.size(); ++i) {
    const Item& item = _items[i];
    // Image data is compressed already.
    ok = add(entryNames[i], item.data.data(), item.data.size(), item.kind == BundleAssetKind::Text);
  }
  if (!ok) {
    // The text belongs to the archive, so it is copied before the discard. The discard drops the
    // archive's reference to the buffer and zip_source_free drops ours.
    std::string why = zip_strerror(archive);
    zip_discard(archive);
    zip_source_free(buffer);
    return fail(why);
  }
  // Compression and writing into the buffer happen here. A failed close leaves the archive open,
  // so it still has to be discarded.
  if (zip_close(archive) != 0) {
    std::string why = zip_strerror(archive);
    zip_discard(archive);
    zip_source_free(buffer);
    return fail(why);
  }

  std::vector<uint8_t> bytes;
  bool read = false;
  if (zip_source_open(buffer) == 0) {
    // Seeking to the end gives the size, and seeking back to the start lets the read cover the
    // whole archive. A short read counts as failure.
    if (zip_source_seek(buffer, 0, SEEK_END) == 0) {
      zip_int64_t size = zip_source_tell(buffer);
      if (size >= 0 && zip_source_seek(buffer, 0, SEEK_SET) == 0) {
        bytes.resize(static_cast<std::size_t>(size));
        read = zip_source_read(buffer, bytes.data(), bytes.size()) == size;
      }
    }
    zip_source_close(buffer);
  }
  // Freed before the result is checked, so that both outcomes release the buffer; the bytes have
  // been copied out by now.
  zip_source_free(buffer);
  if (!read) return fail("cannot read the archive back from memory");

  std::string why;
  if (!FileSystem::WriteFileAtomic(path, std::span<const uint8_t>(bytes), &why)) return fail(why);
  return true;
}

}  // namespace engine
