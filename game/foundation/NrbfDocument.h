#pragma once
// The object graph of one binary record stream (MS-NRBF, the published format of
// object serialisation): class objects with named, typed members, arrays and strings, linked by
// object ids. The writer turns a document into bytes, the reader bytes into a
// document; neither knows any record class.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game {

enum class NrbfPrimitive : std::uint8_t {
  None = 0,
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

enum class NrbfBinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

// How a member (or the elements of an array) is declared.
struct NrbfMemberType {
  NrbfBinaryType type = NrbfBinaryType::Object;
  NrbfPrimitive primitive = NrbfPrimitive::None;  // Primitive, PrimitiveArray
  std::string className;                         // SystemClass, Class
};

struct NrbfValue {
  enum class Kind : std::uint8_t { Null, Primitive, String, Reference };

  Kind kind = Kind::Null;
  NrbfPrimitive primitive = NrbfPrimitive::None;
  std::int64_t integer = 0;    // signed integers, Boolean, Char code, TimeSpan
  std::uint64_t unsigned_ = 0;  // unsigned integers, DateTime's raw 64 bits
  double real = 0;             // Single, Double
  std::string text;            // String, Decimal
  std::int32_t ref = 0;        // Reference: an object id

  static NrbfValue Null() { return {}; }
  static NrbfValue String(std::string text) {
    NrbfValue v;
    v.kind = Kind::String;
    v.text = std::move(text);
    return v;
  }
  static NrbfValue Reference(std::int32_t id) {
    NrbfValue v;
    v.kind = Kind::Reference;
    v.ref = id;
    return v;
  }
  static NrbfValue Signed(NrbfPrimitive type, std::int64_t value) {
    NrbfValue v;
    v.kind = Kind::Primitive;
    v.primitive = type;
    v.integer = value;
    return v;
  }
  static NrbfValue Unsigned(NrbfPrimitive type, std::uint64_t value) {
    NrbfValue v;
    v.kind = Kind::Primitive;
    v.primitive = type;
    v.unsigned_ = value;
    return v;
  }
  static NrbfValue Real(NrbfPrimitive type, double value) {
    NrbfValue v;
    v.kind = Kind::Primitive;
    v.primitive = type;
    v.real = value;
    return v;
  }
};

// A class's member list, shared by every object of that class: a stream may hold many
// objects that reuse one class definition, and each copying the list made memory grow
// with objects times members.
struct NrbfClassLayout {
  std::vector<std::string> memberNames;
  std::vector<NrbfMemberType> memberTypes;
};
using NrbfLayoutPtr = std::shared_ptr<const NrbfClassLayout>;

struct NrbfNode {
  enum class Kind : std::uint8_t { Class, Array, String };

  Kind kind = Kind::Class;
  std::int32_t id = 0;
  // Class
  std::string className;
  bool systemClass = false;  // a class of the runtime library (lists), not of the game
  NrbfLayoutPtr layout;
  std::vector<NrbfValue> values;  // members, or the array's elements
  // Array
  NrbfMemberType elementType;
  // String
  std::string text;

  const std::vector<std::string>& MemberNames() const { return layout ? layout->memberNames : kNoNames; }
  const std::vector<NrbfMemberType>& MemberTypes() const { return layout ? layout->memberTypes : kNoTypes; }

  // The member's value, or null when the class has no such member.
  const NrbfValue* Member(const std::string& name) const {
    const auto& names = MemberNames();
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return i < values.size() ? &values[i] : nullptr;
    return nullptr;
  }

 private:
  static inline const std::vector<std::string> kNoNames;
  static inline const std::vector<NrbfMemberType> kNoTypes;
};

struct NrbfDocument {
  std::int32_t rootId = 0;
  std::map<std::int32_t, NrbfNode> nodes;

  const NrbfNode* Find(std::int32_t id) const {
    auto it = nodes.find(id);
    return it == nodes.end() ? nullptr : &it->second;
  }
  // Adds a node under the next free id (from 1) and returns the id.
  std::int32_t Add(NrbfNode node) {
    std::int32_t id = nodes.empty() ? 1 : nodes.rbegin()->first + 1;
    node.id = id;
    nodes.emplace(id, std::move(node));
    return id;
  }
};

}  // namespace game
