/*
 * Serialises an object graph into one .NET binary stream by walking it breadth first. Run writes
 * the header and queues the root; writing a node queues the objects it refers to, and the loop
 * ends when the queue is empty. References go out as bare ids, so an object may be named before
 * its own record appears. The id counter, the library flag and the table of classes already
 * described are shared by the whole run, so one Writer serves one document once.
 */
#include "game/foundation/NrbfWriter.h"

#include <cstring>
#include <deque>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <stdexcept>
#include <utility>

namespace game {

namespace {

// The byte that opens a record and tells a reader how to parse what follows. The numbers belong to
// the format and cannot be renumbered.
enum Record : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
};

class Out {
 public:
  engine::Bytes bytes;

  void U8(std::uint8_t v) { bytes.push_back(v); }
  template <class T>
  void Raw(T v) {
    unsigned char buffer[sizeof(T)];
    std::memcpy(buffer, &v, sizeof(T));  // the format is little-endian, as this machine is
    bytes.insert(bytes.end(), buffer, buffer + sizeof(T));
  }
  void I32(std::int32_t v) { Raw(v); }
  // The prefix counts bytes, not characters, seven bits at a time with the lowest first, and the
  // top bit is set while more follow. A length of 300 gives 0xAC then 0x02; a length under 128
  // takes one byte.
  void Text(const std::string& text) {
    auto length = static_cast<std::uint32_t>(text.size());
    while (length >= 0x80) {
      U8(static_cast<std::uint8_t>(length | 0x80));
      length >>= 7;
    }
    U8(static_cast<std::uint8_t>(length));
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
};

// Writes the bare value with no type byte, so the reader must already know the type from the class
// record, the array record or the tag before it. The type also picks which field of the value is
// used: integer, unsigned_, real or text.
void WritePrimitive(Out& out, NrbfPrimitive type, const NrbfValue& v) {
  if (v.kind != NrbfValue::Kind::Primitive) throw std::invalid_argument("a primitive member holds no primitive value");
  switch (type) {
    case NrbfPrimitive::Boolean: out.U8(v.integer ? 1 : 0); return;
    case NrbfPrimitive::Byte: out.U8(static_cast<std::uint8_t>(v.unsigned_)); return;
    case NrbfPrimitive::SByte: out.Raw(static_cast<std::int8_t>(v.integer)); return;
    case NrbfPrimitive::Int16: out.Raw(static_cast<std::int16_t>(v.integer)); return;
    case NrbfPrimitive::UInt16: out.Raw(static_cast<std::uint16_t>(v.unsigned_)); return;
    case NrbfPrimitive::Int32: out.Raw(static_cast<std::int32_t>(v.integer)); return;
    case NrbfPrimitive::UInt32: out.Raw(static_cast<std::uint32_t>(v.unsigned_)); return;
    case NrbfPrimitive::Int64:
    case NrbfPrimitive::TimeSpan: out.Raw(static_cast<std::int64_t>(v.integer)); return;
    case NrbfPrimitive::UInt64:
    case NrbfPrimitive::DateTime: out.Raw(static_cast<std::uint64_t>(v.unsigned_)); return;
    case NrbfPrimitive::Single: out.Raw(static_cast<float>(v.real)); return;
    case NrbfPrimitive::Double: out.Raw(v.real); return;
    // A decimal travels as length-prefixed text, just like a string.
    case NrbfPrimitive::Decimal:
    case NrbfPrimitive::String: out.Text(v.text); return;
    // No length prefix here, because the first byte tells how many follow: 0x20AC becomes E2 82
    // AC.
    case NrbfPrimitive::Char: {
      // UTF-8 of one code point
      auto c = static_cast<std::uint32_t>(v.integer);
      std::string s;
      if (c < 0x80) {
        s += static_cast<char>(c);
      } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        s += static_cast<char>(0xE0 | ((c >> 12) & 0x0F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
      }
      out.bytes.insert(out.bytes.end(), s.begin(), s.end());
      return;
    }
    default: throw std::invalid_argument("a primitive type that cannot be written");
  }
}

class Writer {
 public:
  explicit Writer(const NrbfDocument& doc) : _doc(doc) {}

  engine::Bytes Run() {
    const NrbfNode* root = _doc.Find(_doc.rootId);
    if (!root || root->kind == NrbfNode::Kind::Array) throw std::invalid_argument("the document has no root object");
    // Ids: the nodes keep theirs; the library and strings take fresh ones above them.
    _nextId = _doc.nodes.rbegin()->first + 1;
    _out.bytes.reserve(64 * _doc.nodes.size() + 256);
    // Taken even if no class turns out to need the library. With a highest node id of 7, the
    // library is 8 and the first string value 9.
    _libraryId = _nextId++;
    _out.U8(SerializedStreamHeader);
    // After the root's id come the header id, -1, and the format version, 1.0.
    _out.I32(root->id);
    _out.I32(-1);
    _out.I32(1);
    _out.I32(0);
    Schedule(root->id);
    while (!_queue.empty()) {
      const NrbfNode* node = _doc.Find(_queue.front());
      _queue.pop_front();
      // Schedule lets in only ids that Find resolves, so the pointer is not null here.
      WriteNode(*node);
    }
    _out.U8(MessageEnd);
    // A member is not moved on return by itself; without the move the whole buffer would be
    // copied.
    return std::move(_out.bytes);
  }

 private:
  // The id is marked when it is queued, not when it is written, so an object referred to twice, or
  // one inside a cycle, still gets a single record.
  void Schedule(std::int32_t id) {
    if (!_doc.Find(id)) throw std::invalid_argument("a reference to an object the document does not hold");
    if (_scheduled.insert(id).second) _queue.push_back(id);
  }

  // The library record must come before the first record that cites its id, so callers run this
  // before writing the first byte of their own record. Later calls do nothing.
  void Library() {
    if (_libraryWritten) return;
    _libraryWritten = true;
    _out.U8(BinaryLibrary);
    _out.I32(_libraryId);
    _out.Text(NrbfWriter::kLibraryName);
  }

  // Extra data that some types need after their type byte: the primitive's code, or the class
  // name, joined by the library id for a class outside the system library. Other types add
  // nothing.
  void TypeInfo(const NrbfMemberType& type) {
    switch (type.type) {
      case NrbfBinaryType::Primitive:
      case NrbfBinaryType::PrimitiveArray: _out.U8(static_cast<std::uint8_t>(type.primitive)); break;
      case NrbfBinaryType::SystemClass: _out.Text(type.className); break;
      case NrbfBinaryType::Class:
        _out.Text(type.className);
        _out.I32(_libraryId);
        break;
      default: break;
    }
  }

  void WriteNode(const NrbfNode& node) {
    if (node.kind == NrbfNode::Kind::Class) {
      WriteClass(node);
    } else if (node.kind == NrbfNode::Kind::Array) {
      WriteArray(node);
    } else {
      _out.U8(BinaryObjectString);
      _out.I32(node.id);
      _out.Text(node.text);
    }
  }

  void WriteClass(const NrbfNode& node) {
    // Names, types and values are matched by position alone, so lists of different lengths would
    // give a stream that cannot be parsed.
    if (node.MemberNames().size() != node.MemberTypes().size() || node.MemberNames().size() != node.values.size())
      throw std::invalid_argument("a class whose member lists differ in length");
    bool usesLibrary = !node.systemClass;
    // A system class can still declare a member of a library class, and TypeInfo then writes the
    // library id, so the node's own flag is not enough.
    for (const auto& type : node.MemberTypes()) usesLibrary |= type.type == NrbfBinaryType::Class;
    if (usesLibrary) Library();
    auto known = _metadata.find(node.className);
    // The short record holds only this object's id and that of an earlier one, whose names and
    // types the reader reuses. Equal layouts spare the comparison of the name lists.
    if (known != _metadata.end() && (known->second.first->layout == node.layout || known->second.first->MemberNames() == node.MemberNames()) &&
        known->second.first->MemberTypes().size() == node.MemberTypes().size()) {
      _out.U8(ClassWithId);
      _out.I32(node.id);
      _out.I32(known->second.second);
    } else {
      // Only the first object of a class name is kept. A later one with other member names gets a
      // full record, but the entry stays as it was.
      if (known == _metadata.end()) _metadata.emplace(node.className, std::make_pair(&node, node.id));
      _out.U8(node.systemClass ? SystemClassWithMembersAndTypes : ClassWithMembersAndTypes);
      _out.I32(node.id);
      _out.Text(node.className);
      _out.I32(static_cast<std::int32_t>(node.MemberNames().size()));
      for (const auto& name : node.MemberNames()) _out.Text(name);
      for (const auto& type : node.MemberTypes()) _out.U8(static_cast<std::uint8_t>(type.type));
      // A second pass, because the format puts all the type bytes together, ahead of all the extra
      // data.
      for (const auto& type : node.MemberTypes()) TypeInfo(type);
      if (!node.systemClass) _out.I32(_libraryId);
    }
    for (std::size_t i = 0; i < node.values.size(); ++i) WriteMember(node.MemberTypes()[i], node.values[i]);
  }

  void WriteMember(const NrbfMemberType& type, const NrbfValue& value) {
    // The class record already states a primitive member's type, so its value goes out bare; any
    // other member is a record of its own.
    if (type.type == NrbfBinaryType::Primitive) {
      WritePrimitive(_out, type.primitive, value);
      return;
    }
    WriteObjectValue(value);
  }

  void WriteObjectValue(const NrbfValue& value) {
    switch (value.kind) {
      case NrbfValue::Kind::Null: _out.U8(ObjectNull); return;
      case NrbfValue::Kind::String:
        _out.U8(BinaryObjectString);
        // Each string value takes a fresh id and is written in full, even if equal text has gone
        // out before.
        _out.I32(_nextId++);
        _out.Text(value.text);
        return;
      case NrbfValue::Kind::Reference:
        // Throws for a missing target before the reference is written. The target's own record
        // comes later, from the loop in Run.
        Schedule(value.ref);
        _out.U8(MemberReference);
        _out.I32(value.ref);
        return;
      case NrbfValue::Kind::Primitive:
        // The slot's declared type does not say which primitive it holds, so the type byte goes in
        // front.
        _out.U8(MemberPrimitiveTyped);
        _out.U8(static_cast<std::uint8_t>(value.primitive));
        WritePrimitive(_out, value.primitive, value);
        return;
    }
  }

  void WriteArray(const NrbfNode& node) {
    const auto& element = node.elementType;
    auto length = static_cast<std::int32_t>(node.values.size());
    switch (element.type) {
      case NrbfBinaryType::Primitive:
      case NrbfBinaryType::PrimitiveArray:
        _out.U8(ArraySinglePrimitive);
        _out.I32(node.id);
        _out.I32(length);
        _out.U8(static_cast<std::uint8_t>(element.primitive));
        // Elements are packed without records, so null runs do not apply here; a null element
        // makes WritePrimitive throw.
        for (const auto& value : node.values) WritePrimitive(_out, element.primitive, value);
        return;
      case NrbfBinaryType::String:
        _out.U8(ArraySingleString);
        _out.I32(node.id);
        _out.I32(length);
        break;
      case NrbfBinaryType::Object:
        _out.U8(ArraySingleObject);
        _out.I32(node.id);
        _out.I32(length);
        break;
      // Element types without a compact record use the general one, which spells out the shape,
      // the rank of 1, the length and the element type.
      default:
        if (element.type == NrbfBinaryType::Class) Library();
        _out.U8(BinaryArray);
        _out.I32(node.id);
        _out.U8(0);  // single-dimensional
        _out.I32(1);
        _out.I32(length);
        _out.U8(static_cast<std::uint8_t>(element.type));
        TypeInfo(element);
        break;
    }
    // Runs of nulls are written as one record.
    std::size_t i = 0;
    while (i < node.values.size()) {
      if (node.values[i].kind != NrbfValue::Kind::Null) {
        WriteObjectValue(node.values[i++]);
        continue;
      }
      // For A, null, null, B this writes A, one record with the count 2, then B. A one-byte count
      // reaches 255; a run of 256 takes the four-byte form.
      std::size_t run = 0;
      while (i < node.values.size() && node.values[i].kind == NrbfValue::Kind::Null) ++run, ++i;
      if (run == 1) {
        _out.U8(ObjectNull);
      } else if (run < 256) {
        _out.U8(ObjectNullMultiple256);
        _out.U8(static_cast<std::uint8_t>(run));
      } else {
        _out.U8(ObjectNullMultiple);
        _out.I32(static_cast<std::int32_t>(run));
      }
    }
  }

  // Held by reference, and _metadata points at its nodes, so the document must outlive the Writer
  // and stay unchanged during Run.
  const NrbfDocument& _doc;
  Out _out;
  std::deque<std::int32_t> _queue;
  std::unordered_set<std::int32_t> _scheduled;
  // The first object written of each class, whose layout later objects of the class refer to.
  std::unordered_map<std::string, std::pair<const NrbfNode*, std::int32_t>> _metadata;
  std::int32_t _nextId = 1;
  std::int32_t _libraryId = 0;
  bool _libraryWritten = false;
};

}  // namespace

engine::Bytes NrbfWriter::Write(const NrbfDocument& document) { return Writer(document).Run(); }

}  // namespace game
