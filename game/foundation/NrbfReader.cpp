/*
 * Turns the bytes of one binary record stream into an NrbfDocument, or into an error text when the
 * stream is refused. Read hands the bytes to a Reader, whose Run checks the header and then takes
 * records until the end mark; class and array records nest through ReadValues and ReadRecordValue.
 * The objects land flat in the document's node map, so a nested object appears in its owner as a
 * reference by id. Position, depth, element total and memory budget are shared by the whole read,
 * and a broken rule throws FormatError, which ends it.
 */
#include "game/foundation/NrbfReader.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace game {

namespace {

// Carries the reason for a refusal up through the nested reads to Read, which turns it into the
// error text.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What later objects of a class need to be read without repeating its definition, kept under the
// id of the object that brought it.
struct Metadata {
  std::string className;
  bool systemClass = false;
  NrbfLayoutPtr layout;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes)
      : _bytes(bytes), _budget(bytes.size() * NrbfReader::kMemoryPerByte + NrbfReader::kMemoryBase) {}

  NrbfDocument Run() {
    if (U8() != 0) throw FormatError("the stream does not start with a header record");
    _doc.rootId = I32();
    I32();  // header id
    std::int32_t major = I32();
    std::int32_t minor = I32();
    if (major != 1 || minor != 0) throw FormatError("unsupported format version");
    // Each record starts with its type byte. A stream without the end record fails in U8 when the
    // bytes run out, and bytes after the end record are not looked at.
    for (;;) {
      std::uint8_t type = U8();
      if (type == 11) break;  // end of message
      ReadTopLevel(type);
    }
    // Looked up only after the last record, because the root may stand anywhere in the stream. A
    // class or a string is accepted as root.
    const NrbfNode* root = _doc.Find(_doc.rootId);
    if (!root) throw FormatError("the root object is missing");
    if (root->kind == NrbfNode::Kind::Array) throw FormatError("the root object is an array");
    return std::move(_doc);
  }

 private:
  // --- bytes ---------------------------------------------------------------------------------
  std::size_t Remaining() const { return _bytes.size() - _pos; }
  // Compares with what is left instead of adding to the position, so a huge count cannot overflow
  // the sum.
  void Need(std::size_t count) const {
    if (count > Remaining()) throw FormatError("the stream ends early");
  }
  std::uint8_t U8() {
    Need(1);
    return _bytes[_pos++];
  }
  template <class T>
  T Raw() {
    // The bytes are copied because a value may start at an unaligned address. They are taken in
    // the machine's own order, which fits the format's little-endian numbers only on a
    // little-endian machine.
    Need(sizeof(T));
    T value;
    std::memcpy(&value, _bytes.data() + _pos, sizeof(T));
    _pos += sizeof(T);
    return value;
  }
  std::int32_t I32() { return Raw<std::int32_t>(); }
  std::size_t Count(std::int32_t value, std::size_t cap, const char* what) const {
    // Tested before the cast, which would turn -1 into a huge count.
    if (value < 0) throw FormatError(std::string("negative ") + what);
    auto count = static_cast<std::size_t>(value);
    if (count > cap) throw FormatError(std::string(what) + " too large");
    return count;
  }
  // The length comes first, seven bits per byte with the lowest first, and a set top bit means
  // another byte follows: AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
  std::string Text() {
    std::uint32_t length = 0;
    int shift = 0;
    for (int i = 0;; ++i) {
      if (i == 5) throw FormatError("bad string length");
      std::uint8_t b = U8();
      length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
      shift += 7;
    }
    if (length > 0x7FFFFFFF) throw FormatError("bad string length");
    // Checked before the charge and the copy, so that a false length does not allocate.
    if (length > Remaining()) throw FormatError("a string length exceeds the stream");
    Charge(length);
    std::string text(reinterpret_cast<const char*>(_bytes.data() + _pos), length);
    _pos += length;
    return text;
  }

  // Every object, value and text the document will hold is charged to one budget, so a stream
  // cannot make the reader use more than a fixed multiple of its own size (runs of nulls and
  // reused class definitions cost a few bytes of stream for many values).
  void Charge(std::size_t bytes) {
    if (bytes > _budget) throw FormatError("the stream would need more memory than a record file may use");
    _budget -= bytes;
  }

  // --- values --------------------------------------------------------------------------------
  static std::size_t PrimitiveSize(NrbfPrimitive type) {
    switch (type) {
      case NrbfPrimitive::Boolean:
      case NrbfPrimitive::Byte:
      case NrbfPrimitive::SByte: return 1;
      case NrbfPrimitive::Int16:
      case NrbfPrimitive::UInt16: return 2;
      case NrbfPrimitive::Int32:
      case NrbfPrimitive::UInt32:
      case NrbfPrimitive::Single: return 4;
      case NrbfPrimitive::Int64:
      case NrbfPrimitive::UInt64:
      case NrbfPrimitive::Double:
      case NrbfPrimitive::TimeSpan:
      case NrbfPrimitive::DateTime: return 8;
      default: return 1;  // variable length: at least one byte
    }
  }

  // String passes here because a type 8 record may hold one; TypeInfo and the primitive array
  // branch refuse it themselves.
  NrbfPrimitive PrimitiveType() {
    auto type = static_cast<NrbfPrimitive>(U8());
    switch (type) {
      case NrbfPrimitive::Boolean:
      case NrbfPrimitive::Byte:
      case NrbfPrimitive::Char:
      case NrbfPrimitive::Decimal:
      case NrbfPrimitive::Double:
      case NrbfPrimitive::Int16:
      case NrbfPrimitive::Int32:
      case NrbfPrimitive::Int64:
      case NrbfPrimitive::SByte:
      case NrbfPrimitive::Single:
      case NrbfPrimitive::TimeSpan:
      case NrbfPrimitive::DateTime:
      case NrbfPrimitive::UInt16:
      case NrbfPrimitive::UInt32:
      case NrbfPrimitive::UInt64:
      case NrbfPrimitive::String: return type;
      default: throw FormatError("unknown primitive type");
    }
  }

  NrbfValue Primitive(NrbfPrimitive type) {
    switch (type) {
      case NrbfPrimitive::Boolean: return NrbfValue::Signed(type, U8() != 0);
      case NrbfPrimitive::Byte: return NrbfValue::Unsigned(type, U8());
      case NrbfPrimitive::SByte: return NrbfValue::Signed(type, Raw<std::int8_t>());
      case NrbfPrimitive::Int16: return NrbfValue::Signed(type, Raw<std::int16_t>());
      case NrbfPrimitive::UInt16: return NrbfValue::Unsigned(type, Raw<std::uint16_t>());
      case NrbfPrimitive::Int32: return NrbfValue::Signed(type, Raw<std::int32_t>());
      case NrbfPrimitive::UInt32: return NrbfValue::Unsigned(type, Raw<std::uint32_t>());
      case NrbfPrimitive::Int64:
      case NrbfPrimitive::TimeSpan: return NrbfValue::Signed(type, Raw<std::int64_t>());
      case NrbfPrimitive::UInt64:
      case NrbfPrimitive::DateTime: return NrbfValue::Unsigned(type, Raw<std::uint64_t>());
      case NrbfPrimitive::Single: return NrbfValue::Real(type, Raw<float>());
      case NrbfPrimitive::Double: return NrbfValue::Real(type, Raw<double>());
      case NrbfPrimitive::Decimal:
      case NrbfPrimitive::String: {
        // The value keeps kind Primitive, with the characters in `text` and the integer left at 0.
        NrbfValue v = NrbfValue::Signed(type, 0);
        v.text = Text();
        return v;
      }
      case NrbfPrimitive::Char: {
        std::uint8_t lead = U8();
        std::uint32_t code = lead;
        // The lead byte tells how many bytes follow, and a continuation byte in its place is
        // refused. For C3 A9 one byte follows: C3 & 1F = 3, then (3 << 6) | 29 = E9, code 233.
        int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
        if (extra < 0) throw FormatError("bad character");
        if (extra > 0) code = lead & (0x3F >> extra);
        for (int i = 0; i < extra; ++i) code = (code << 6) | (U8() & 0x3F);
        return NrbfValue::Signed(type, code);
      }
      default: throw FormatError("a primitive type that cannot be read");
    }
  }

  // The caller has already read the type byte; this reads the extra data that some types carry, so
  // it must run even when the result is not needed.
  NrbfMemberType TypeInfo(NrbfBinaryType type) {
    NrbfMemberType member;
    member.type = type;
    switch (type) {
      case NrbfBinaryType::Primitive:
      case NrbfBinaryType::PrimitiveArray:
        member.primitive = PrimitiveType();
        if (member.primitive == NrbfPrimitive::String) throw FormatError("a string declared as a primitive");
        break;
      case NrbfBinaryType::SystemClass: member.className = Text(); break;
      case NrbfBinaryType::Class:
        member.className = Text();
        I32();  // library id
        break;
      case NrbfBinaryType::String:
      case NrbfBinaryType::Object:
      case NrbfBinaryType::ObjectArray:
      case NrbfBinaryType::StringArray: break;
      default: throw FormatError("unknown member type");
    }
    return member;
  }

  // Called once the node's values are read, so nested objects enter the map before their owner. A
  // repeated id is refused, since references could not tell the two apart.
  void AddNode(NrbfNode node) {
    Charge(sizeof(NrbfNode) + 64 + node.className.size() + node.text.size());
    std::int32_t id = node.id;
    if (!_doc.nodes.emplace(id, std::move(node)).second) throw FormatError("an object id is used twice");
  }

  // Classes and arrays nest by recursion, so the limit keeps a deep stream from using up the call
  // stack.
  void Enter() {
    if (++_depth > NrbfReader::kMaxDepth) throw FormatError("objects nested too deeply");
  }

  // Reads `count` values of one declared type each (class members or array elements); runs of
  // nulls may stand for several values.
  void ReadValues(std::vector<NrbfValue>& out, std::size_t count, const std::vector<NrbfMemberType>& types,
                  const NrbfMemberType* sameType) {
    if (count > 0) Charge(count * sizeof(NrbfValue));
    // Reserves no more than the bytes left could describe one by one: with 10 bytes left and a
    // count of 1000, room for 11. Runs of nulls beyond that let the vector grow.
    out.reserve(std::min(count, Remaining() + 1));
    while (out.size() < count) {
      // Class members each have their own type, while array elements share `sameType`. The size of
      // `out` is the index of the next value, also after a run of nulls.
      const NrbfMemberType& type = sameType ? *sameType : types[out.size()];
      if (type.type == NrbfBinaryType::Primitive) {
        out.push_back(Primitive(type.primitive));
        continue;
      }
      std::size_t nulls = 0;
      NrbfValue value = ReadRecordValue(&nulls);
      if (nulls == 0) {
        out.push_back(std::move(value));
        continue;
      }
      // With 5 values wanted and 3 read, a run of 2 fits and a run of 3 is refused.
      if (nulls > count - out.size()) throw FormatError("a run of nulls goes past the end");
      out.insert(out.end(), nulls, NrbfValue::Null());
    }
  }

  // One value given as a record. `nulls` receives the length of a run of nulls.
  NrbfValue ReadRecordValue(std::size_t* nulls) {
    std::uint8_t type = U8();
    while (type == 12) {  // a library record may come before the class that uses it
      ReadLibrary();
      type = U8();
    }
    switch (type) {
      case 10:
        *nulls = 1;
        return {};
      case 13:
        *nulls = U8();
        if (*nulls == 0) throw FormatError("an empty run of nulls");
        return {};
      case 14:
        *nulls = Count(I32(), NrbfReader::kMaxElements, "null run");
        if (*nulls == 0) throw FormatError("an empty run of nulls");
        return {};
      // The id is not resolved here, as its object may come later in the stream.
      case 9: return NrbfValue::Reference(I32());
      case 6: {
        std::int32_t id = I32();
        std::string text = Text();
        // The string becomes a node too, so later references can find it by id, while the place it
        // stands in gets the text itself.
        NrbfNode node;
        node.kind = NrbfNode::Kind::String;
        node.id = id;
        node.text = text;
        AddNode(std::move(node));
        return NrbfValue::String(std::move(text));
      }
      case 8: return Primitive(PrimitiveType());
      case 1:
      case 2:
      case 3:
      case 4:
      case 5:
      case 7:
      case 15:
      case 16:
      case 17: return NrbfValue::Reference(ReadObject(type));
      default: throw FormatError("unexpected record " + std::to_string(type));
    }
  }

  // Library ids and names are read only to move past them; the document does not keep them.
  void ReadLibrary() {
    I32();
    Text();
  }

  void ReadTopLevel(std::uint8_t type) {
    if (type == 12) {
      ReadLibrary();
    } else if (type == 6) {
      std::size_t nulls = 0;
      // Steps back onto the type byte, which ReadRecordValue reads itself. The returned value is
      // dropped because the string is already a node.
      --_pos;
      ReadRecordValue(&nulls);
    } else {
      ReadObject(type);
    }
  }

  // A class or array record; returns its object id.
  std::int32_t ReadObject(std::uint8_t type) {
    Enter();
    std::int32_t id = type == 1 || type == 2 || type == 3 || type == 4 || type == 5 ? ReadClass(type) : ReadArray(type);
    --_depth;
    return id;
  }

  std::int32_t ReadClass(std::uint8_t type) {
    NrbfNode node;
    node.kind = NrbfNode::Kind::Class;
    node.id = I32();
    const Metadata* meta = nullptr;
    if (type == 1) {
      // This record gives only the id under which the class was defined earlier; name and members
      // come from that metadata.
      auto it = _metadata.find(I32());
      if (it == _metadata.end()) throw FormatError("an object refers to class metadata that was not given");
      meta = &it->second;
    } else {
      Metadata fresh;
      auto layout = std::make_shared<NrbfClassLayout>();
      fresh.className = Text();
      std::size_t count = Count(I32(), NrbfReader::kMaxMembers, "member count");
      // Each name takes at least its length byte, so a count above the bytes left cannot be true.
      if (count > Remaining()) throw FormatError("a member count exceeds the stream");
      Charge(count * (sizeof(std::string) + sizeof(NrbfMemberType)));
      for (std::size_t i = 0; i < count; ++i) layout->memberNames.push_back(Text());
      fresh.systemClass = type == 2 || type == 4;
      bool typed = type == 4 || type == 5;
      if (typed) {
        // The type bytes of all members come first and their extra data after them, hence two
        // passes.
        std::vector<NrbfBinaryType> kinds;
        Need(count);
        for (std::size_t i = 0; i < count; ++i) {
          std::uint8_t kind = U8();
          if (kind > 7) throw FormatError("unknown member type");
          kinds.push_back(static_cast<NrbfBinaryType>(kind));
        }
        for (auto kind : kinds) layout->memberTypes.push_back(TypeInfo(kind));
      } else {
        // Without declared types each member counts as Object, so ReadValues reads it as a record.
        layout->memberTypes.assign(count, NrbfMemberType{});
      }
      if (type == 3 || type == 5) I32();  // library id
      fresh.layout = std::move(layout);
      // Stored before the members are read, because a member may be an object of the same class
      // that refers to this id.
      meta = &_metadata.insert_or_assign(node.id, std::move(fresh)).first->second;
    }
    node.className = meta->className;
    node.systemClass = meta->systemClass;
    // The node shares ownership of the layout, so the type list passed to ReadValues stays valid
    // even if a nested class replaces this metadata entry.
    node.layout = meta->layout;
    std::vector<NrbfValue> values;
    ReadValues(values, node.layout->memberNames.size(), node.layout->memberTypes, nullptr);
    node.values = std::move(values);
    std::int32_t id = node.id;
    AddNode(std::move(node));
    return id;
  }

  std::size_t ArrayLength(std::int32_t value, std::size_t minBytesEach) {
    std::size_t length = Count(value, NrbfReader::kMaxElements, "array length");
    // Adds up over the whole stream, so many middling arrays meet the same limit as one large one.
    _elements += length;
    if (_elements > NrbfReader::kMaxElements) throw FormatError("too many array elements");
    // Dividing avoids an overflowing product: with 399 bytes left, 100 Int32 elements fail because
    // 399 / 4 = 99. Callers pass 0 for elements read as records, where a run of nulls may cover
    // many in a few bytes.
    if (minBytesEach > 0 && length > Remaining() / minBytesEach) throw FormatError("an array length exceeds the stream");
    return length;
  }

  std::int32_t ReadArray(std::uint8_t type) {
    NrbfNode node;
    node.kind = NrbfNode::Kind::Array;
    node.id = I32();
    std::size_t length = 0;
    if (type == 15) {
      std::int32_t raw = I32();
      node.elementType.type = NrbfBinaryType::Primitive;
      node.elementType.primitive = PrimitiveType();
      if (node.elementType.primitive == NrbfPrimitive::String) throw FormatError("a string array declared as primitive");
      length = ArrayLength(raw, PrimitiveSize(node.elementType.primitive));
      node.values.reserve(length);
      for (std::size_t i = 0; i < length; ++i) node.values.push_back(Primitive(node.elementType.primitive));
    } else {
      if (type == 7) {
        std::uint8_t shape = U8();
        if (shape > 2) throw FormatError("array shapes with bounds are not supported");
        // The record gives one length per dimension, so the single length read below is right only
        // for rank 1.
        std::int32_t rank = I32();
        if (rank != 1) throw FormatError("only single-dimensional arrays are supported");
        std::int32_t raw = I32();
        std::uint8_t kind = U8();
        if (kind > 7) throw FormatError("unknown member type");
        node.elementType = TypeInfo(static_cast<NrbfBinaryType>(kind));
        length = ArrayLength(raw, node.elementType.type == NrbfBinaryType::Primitive
                                      ? PrimitiveSize(node.elementType.primitive)
                                      : 0);
      } else {
        std::int32_t raw = I32();
        node.elementType.type = type == 17 ? NrbfBinaryType::String : NrbfBinaryType::Object;
        length = ArrayLength(raw, 0);
      }
      ReadValues(node.values, length, {}, &node.elementType);
    }
    std::int32_t id = node.id;
    AddNode(std::move(node));
    return id;
  }

  std::span<const std::uint8_t> _bytes;
  std::size_t _pos = 0;
  int _depth = 0;
  std::size_t _elements = 0;
  std::size_t _budget;
  NrbfDocument _doc;
  std::map<std::int32_t, Metadata> _metadata;
};

}  // namespace

// A refusal drops the half-built document and gives nullopt. `error` may be null, and it is left
// as it was on success.
std::optional<NrbfDocument> NrbfReader::Read(std::span<const std::uint8_t> bytes, std::string* error) {
  try {
    return Reader(bytes).Run();
  } catch (const FormatError& e) {
    if (error) *error = e.what();
  } catch (const std::bad_alloc&) {
    if (error) *error = "the stream needs more memory than it may have";
  } catch (const std::length_error&) {
    if (error) *error = "the stream needs more memory than it may have";
  }
  return std::nullopt;
}

}  // namespace game
