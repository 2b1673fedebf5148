/*
 * Decodes the plug-in's packed rows lazily. `FromAnswer` checks only the shape of the answer and
 * moves the bytes into a shared, constant `Data`; the cells are first examined by `Cursor::Next`,
 * so a damaged buffer shows up while reading, not on creation. A cell is a kind byte, then eight
 * bytes for a number, or a four-byte length and that many bytes for a text. Cursors share the
 * `Data`, so one keeps the buffer alive on its own.
 */
#include "framework/core/storage/PackedQueryResult.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace mavo::sdk::framework::storage {
namespace {

// The kind bytes of the packed form.
constexpr char kNull = 0, kInteger = 1, kFloat = 2, kText = 3;

[[noreturn]] void Malformed(const std::string& why) { throw std::domain_error("Malformed packed rows: " + why); }

// Reads a little-endian value and moves the offset past it. The bytes are copied, not cast,
// because a payload can start at an unaligned position. The offset never exceeds the buffer's
// size, so the subtraction cannot wrap.
template <class T>
T ReadRaw(const std::string& bytes, std::size_t& offset) {
  if (bytes.size() - offset < sizeof(T)) Malformed("a cell breaks off at byte " + std::to_string(offset));
  char raw[sizeof(T)];
  std::memcpy(raw, bytes.data() + offset, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(std::begin(raw), std::end(raw));
  offset += sizeof(T);
  T value;
  std::memcpy(&value, raw, sizeof(T));
  return value;
}

const std::shared_ptr<const PackedQueryResult::Data>& EmptyData() {
  static const auto* data = new std::shared_ptr<const PackedQueryResult::Data>(std::make_shared<PackedQueryResult::Data>());
  return *data;
}

}  // namespace

PackedQueryResult::Cursor::Cursor(std::shared_ptr<const Data> data)
    : _data(std::move(data)), _cells(_data->columns.size()) {}

bool PackedQueryResult::Cursor::Next() {
  const std::string& bytes = _data->cells;
  // The row stays at the count once reached, so further calls keep returning false.
  if (_row == _data->rowCount) {
    if (_offset != bytes.size()) Malformed("bytes left after the last row");
    return false;
  }
  for (Cell& cell : _cells) {
    if (_offset >= bytes.size()) Malformed("row " + std::to_string(_row) + " breaks off");
    const char kind = bytes[_offset++];
    switch (kind) {
      case kNull: cell = Cell{}; break;
      case kInteger: cell = Cell{.kind = Cell::Kind::Integer, .integer = ReadRaw<int64_t>(bytes, _offset)}; break;
      case kFloat: cell = Cell{.kind = Cell::Kind::Float, .real = ReadRaw<double>(bytes, _offset)}; break;
      case kText: {
        const uint32_t length = ReadRaw<uint32_t>(bytes, _offset);
        if (bytes.size() - _offset < length) Malformed("a text breaks off at byte " + std::to_string(_offset));
        // The text is a view into the shared buffer, not a copy: "ab" takes 1 + 4 + 2 = 7 bytes
        // there, and the view covers the last two.
        cell = Cell{.kind = Cell::Kind::Text, .text = std::string_view(bytes).substr(_offset, length)};
        _offset += length;
        break;
      }
      default: Malformed("unknown kind " + std::to_string(static_cast<unsigned char>(kind)));
    }
  }
  // Counted only once the whole row is decoded; a throw above leaves the row number unchanged but
  // some cells already overwritten.
  ++_row;
  return true;
}

PackedQueryResult::PackedQueryResult() : _data(EmptyData()) {}

std::optional<std::size_t> PackedQueryResult::ColumnIndex(std::string_view name) const {
  const std::vector<std::string>& columns = _data->columns;
  // Runs from the back so that a repeated name gives its last position; testing before the
  // decrement ends the loop at 0 without wrapping.
  for (std::size_t i = columns.size(); i-- > 0;)
    if (columns[i] == name) return i;
  return std::nullopt;
}

PackedQueryResult PackedQueryResult::FromAnswer(NativeValue answer) {
  if (NativeMap* map = answer.If<NativeMap>()) {
    auto columns = map->find("columns");
    auto rowCount = map->find("rowCount");
    auto cells = map->find("cells");
    const NativeList* names = columns == map->end() ? nullptr : columns->second.If<NativeList>();
    const int32_t* count = rowCount == map->end() ? nullptr : rowCount->second.If<int32_t>();
    std::string* bytes = cells == map->end() ? nullptr : cells->second.If<std::string>();
    if (names && count && *count >= 0 && bytes) {
      auto data = std::make_shared<Data>();
      data->columns.reserve(names->size());
      for (const NativeValue& name : *names) data->columns.push_back(name.ToText());
      data->rowCount = static_cast<std::size_t>(*count);
      data->cells = std::move(*bytes);
      return PackedQueryResult(std::move(data));
    }
  }
  // The bytes are moved out only on the path that returns, so the answer is still intact here for
  // its type name.
  throw std::domain_error(std::string("Unsupported packed query answer ") + answer.TypeName());
}

}  // namespace mavo::sdk::framework::storage
