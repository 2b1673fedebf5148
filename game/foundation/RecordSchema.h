/*
 * Turns record objects into nodes of an NrbfDocument and back, driven by each class's own field
 * description. Get() builds a class's schema once: DescribeRecord calls Field and Constant, which
 * store a write and a read function per member, and Build then fixes the layout. AddTo runs the
 * writers and ReadNode the readers; both go through Codec, which picks the stored form from the
 * C++ type and returns to the schema for nested records. ReadContext carries the document, the
 * nesting depth and the mismatch report through a read, and data that does not fit raises
 * RecordReadError.
 */
#pragma once
// How a record class is stored in a record file: its class name and its fields, each
// with its stored name, in the order the record's own definition gives. This is the
// allow-list of the record store: a file is only ever read into a class that declared
// itself here, and only into the fields it declared.
//
// A record describes itself once (engine/storage/RecordFields.h); this walks the fields of
// the file form:
//
//   struct PicConfig {
//     std::string id; int diff = 0;
//     template <class Fields>
//     static void DescribeRecord(Fields& fields) {
//       fields.Name("PicConfig").Field("id", &PicConfig::id).Field("diff", &PicConfig::diff);
//     }
//   };
//
// Field kinds: bool, whole numbers of 8 to 64 bits, float, double, enumerations (as
// their underlying number), std::string, DateTime, other stored records (by value, or
// std::optional for one that may be missing), and std::vector of any of these (stored
// as a list). A member missing from a file keeps the record's own value; members the
// class does not declare are ignored. A constant of the file form is written and never read.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/storage/RecordFields.h"
#include "game/foundation/DateTime.h"
#include "game/foundation/NrbfDocument.h"
#include "game/foundation/TypeNames.h"

namespace game {

// A type of its own lets ReadNode catch just these errors and put the field's name in front.
class RecordReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
class RecordSchema;

template <class T>
concept StoredRecord = requires(RecordSchema<T>& schema) { T::DescribeRecord(schema); };

namespace record_detail {

// Bounds the recursion of a read, also for a file whose objects refer to each other in a circle.
// Lists and records each take a level, so a list of records uses two.
inline constexpr int kMaxDepth = 32;
inline constexpr const char* kListPrefix = "System.Collections.Generic.List`1";
// These suffixes go inside generic list names: this one for the runtime's own types, kGameAssembly
// for the game's records.
inline constexpr const char* kSystemAssembly =
    ", mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
inline constexpr const char* kGameAssembly = ", Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Passed down through a read; the document must outlive it, since only a reference is held.
struct ReadContext {
  const NrbfDocument& doc;
  int depth = 0;
  // Receives one line per record class whose stored members differ from its fields.
  std::set<std::string>* mismatches = nullptr;

  ReadContext Deeper() const {
    // Depth 32 is still accepted; the step to 33 throws.
    if (depth + 1 > kMaxDepth) throw RecordReadError("records nested too deeply");
    return ReadContext{doc, depth + 1, mismatches};
  }
  // Resolves an object id. An id the document lacks throws here, so callers can use the result
  // unchecked.
  const NrbfNode& Node(std::int32_t id) const {
    const NrbfNode* node = doc.Find(id);
    if (!node) throw RecordReadError("a reference to object " + std::to_string(id) + ", which the file does not hold");
    return *node;
  }
};

template <class V>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class V>
struct IsOptional : std::false_type {};
template <class E>
struct IsOptional<std::optional<E>> : std::true_type {};

// Maps a C++ type to its stored primitive kind by size and sign. None means the type is no
// primitive and Codec must treat it as a text, optional, list or record.
template <class V>
constexpr NrbfPrimitive PrimitiveOf() {
  // Has to precede the integral branch, because bool is an integral type and would be stored as a
  // byte.
  if constexpr (std::is_same_v<V, bool>) {
    return NrbfPrimitive::Boolean;
  } else if constexpr (std::is_enum_v<V>) {
    return PrimitiveOf<std::underlying_type_t<V>>();
  } else if constexpr (std::is_integral_v<V>) {
    if constexpr (std::is_signed_v<V>) {
      return sizeof(V) == 1 ? NrbfPrimitive::SByte
             : sizeof(V) == 2 ? NrbfPrimitive::Int16
             : sizeof(V) == 4 ? NrbfPrimitive::Int32
                              : NrbfPrimitive::Int64;
    } else {
      return sizeof(V) == 1 ? NrbfPrimitive::Byte
             : sizeof(V) == 2 ? NrbfPrimitive::UInt16
             : sizeof(V) == 4 ? NrbfPrimitive::UInt32
                              : NrbfPrimitive::UInt64;
    }
  } else if constexpr (std::is_same_v<V, float>) {
    return NrbfPrimitive::Single;
  } else if constexpr (std::is_same_v<V, double>) {
    return NrbfPrimitive::Double;
  } else if constexpr (std::is_same_v<V, DateTime>) {
    return NrbfPrimitive::DateTime;
  } else {
    return NrbfPrimitive::None;
  }
}

template <class V>
constexpr bool kIsPrimitive = PrimitiveOf<V>() != NrbfPrimitive::None;

std::string PrimitiveNetName(NrbfPrimitive type);
bool IsSignedKind(NrbfPrimitive type);
bool IsUnsignedKind(NrbfPrimitive type);
[[noreturn]] void WrongKind(const char* expected, const NrbfValue& value);

// Converts a stored primitive to the field's type. Whole numbers may be stored in another width
// than the field's, as long as the value fits: an Int64 holding 5 reads into an 8-bit field, while
// 300 throws.
template <class V>
V ReadNumber(const NrbfValue& value) {
  if (value.kind != NrbfValue::Kind::Primitive) WrongKind("a number", value);
  if constexpr (std::is_same_v<V, bool>) {
    if (value.primitive != NrbfPrimitive::Boolean) WrongKind("a boolean", value);
    return value.integer != 0;
  } else if constexpr (std::is_same_v<V, DateTime>) {
    if (value.primitive != NrbfPrimitive::DateTime) WrongKind("a date", value);
    // The low 62 bits are the ticks and the top two the kind. For example 0x400000000000000A is 10
    // ticks with kind 1, which is Utc; 0 and 3 both read as Unspecified.
    auto ticks = static_cast<std::int64_t>(value.unsigned_ & 0x3FFFFFFFFFFFFFFFull);
    auto kind = static_cast<int>(value.unsigned_ >> 62);
    return DateTime(ticks, kind == 1 ? DateTimeKind::Utc : kind == 2 ? DateTimeKind::Local : DateTimeKind::Unspecified);
  } else if constexpr (std::is_enum_v<V>) {
    // The range check is that of the underlying type; the number is not compared with the
    // enumerators.
    return static_cast<V>(ReadNumber<std::underlying_type_t<V>>(value));
  } else if constexpr (std::is_integral_v<V>) {
    // Signed kinds are taken from `integer` and unsigned ones from `unsigned_`, so the stored kind
    // decides which member is read, not the field's type.
    if (IsSignedKind(value.primitive)) {
      if (!std::in_range<V>(value.integer)) throw RecordReadError("a number out of range for its field");
      return static_cast<V>(value.integer);
    }
    if (IsUnsignedKind(value.primitive)) {
      if (!std::in_range<V>(value.unsigned_)) throw RecordReadError("a number out of range for its field");
      return static_cast<V>(value.unsigned_);
    }
    WrongKind("a whole number", value);
  } else {
    if (value.primitive != NrbfPrimitive::Single && value.primitive != NrbfPrimitive::Double)
      WrongKind("a decimal number", value);
    return static_cast<V>(value.real);
  }
}

// The counterpart of ReadNumber: each kind must go into the same member of NrbfValue that
// ReadNumber takes it from.
template <class V>
NrbfValue WriteNumber(const V& v) {
  constexpr NrbfPrimitive type = PrimitiveOf<V>();
  if constexpr (std::is_same_v<V, bool>) {
    return NrbfValue::Signed(type, v ? 1 : 0);
  } else if constexpr (std::is_same_v<V, DateTime>) {
    // Packs the kind above the ticks, as ReadNumber unpacks it: a Local time has kind 2, which
    // sets the highest bit.
    std::uint64_t kind = v.Kind() == DateTimeKind::Utc ? 1 : v.Kind() == DateTimeKind::Local ? 2 : 0;
    return NrbfValue::Unsigned(type, static_cast<std::uint64_t>(v.Ticks()) | (kind << 62));
  } else if constexpr (std::is_enum_v<V>) {
    return WriteNumber(static_cast<std::underlying_type_t<V>>(v));
  } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>) {
    return NrbfValue::Signed(type, v);
  } else if constexpr (std::is_integral_v<V>) {
    return NrbfValue::Unsigned(type, v);
  } else {
    return NrbfValue::Real(type, static_cast<double>(v));
  }
}

// How one field kind is declared, written and read.
template <class V>
struct Codec {
  // The type a member is declared with in a class layout. It depends on the C++ type alone, never
  // on a value, so one layout serves every object of the class.
  static NrbfMemberType Member() {
    NrbfMemberType member;
    if constexpr (kIsPrimitive<V>) {
      member.type = NrbfBinaryType::Primitive;
      member.primitive = PrimitiveOf<V>();
    } else if constexpr (std::is_same_v<V, std::string>) {
      member.type = NrbfBinaryType::String;
    } else if constexpr (IsOptional<V>::value) {
      // An optional is declared as its inner type; whether it is missing shows only in the value.
      return Codec<typename V::value_type>::Member();
    } else if constexpr (IsVector<V>::value) {
      member.type = NrbfBinaryType::SystemClass;
      member.className = ListName();
    } else {
      static_assert(StoredRecord<V>, "a field kind the record store cannot keep");
      member.type = NrbfBinaryType::Class;
      // Builds the nested record's schema if this is its first use.
      member.className = RecordSchema<V>::Get().ClassName();
    }
    return member;
  }

  // The type name with its library, as generic list names carry it.
  static std::string QualifiedName() {
    if constexpr (kIsPrimitive<V>) {
      return PrimitiveNetName(PrimitiveOf<V>()) + kSystemAssembly;
    } else if constexpr (std::is_same_v<V, std::string>) {
      return std::string("System.String") + kSystemAssembly;
    } else if constexpr (IsOptional<V>::value) {
      return Codec<typename V::value_type>::QualifiedName();
    } else if constexpr (IsVector<V>::value) {
      return ListName() + kSystemAssembly;
    } else {
      return RecordSchema<V>::Get().ClassName() + kGameAssembly;
    }
  }

  // Nests for lists of lists, since the element's qualified name may itself be a list name. For
  // std::int32_t elements it gives List`1[[System.Int32, mscorlib, ...]] after the namespace.
  static std::string ListName() {
    static_assert(IsVector<V>::value);
    return std::string(kListPrefix) + "[[" + Codec<typename V::value_type>::QualifiedName() + "]]";
  }

  // Primitives, texts and nulls are returned as values in place. Lists and records are added to
  // the document as objects of their own, and a reference comes back.
  static NrbfValue Write(NrbfDocument& doc, const V& v) {
    if constexpr (kIsPrimitive<V>) {
      return WriteNumber(v);
    } else if constexpr (std::is_same_v<V, std::string>) {
      return NrbfValue::String(v);
    } else if constexpr (IsOptional<V>::value) {
      return v ? Codec<typename V::value_type>::Write(doc, *v) : NrbfValue::Null();
    } else if constexpr (IsVector<V>::value) {
      return WriteList(doc, v);
    } else {
      return NrbfValue::Reference(RecordSchema<V>::Get().AddTo(doc, v));
    }
  }

  // Fills `out` from one stored value, or throws when its kind does not suit the field. Null is
  // accepted for texts, optionals, lists and records, but not for primitives.
  static void Read(const ReadContext& ctx, const NrbfValue& value, V& out) {
    if constexpr (kIsPrimitive<V>) {
      out = ReadNumber<V>(value);
    } else if constexpr (std::is_same_v<V, std::string>) {
      if (value.kind == NrbfValue::Kind::Null) {
        out.clear();
      } else if (value.kind == NrbfValue::Kind::String) {
        // A text may stand in the member itself or be an object that the member refers to; both
        // forms are read.
        out = value.text;
      } else if (value.kind == NrbfValue::Kind::Reference && ctx.Node(value.ref).kind == NrbfNode::Kind::String) {
        out = ctx.Node(value.ref).text;
      } else {
        WrongKind("a text", value);
      }
    } else if constexpr (IsOptional<V>::value) {
      if (value.kind == NrbfValue::Kind::Null) {
        out.reset();
      } else {
        // Read into a separate value first, so a failing read leaves the optional as it was.
        typename V::value_type inner{};
        Codec<typename V::value_type>::Read(ctx, value, inner);
        out = std::move(inner);
      }
    } else if constexpr (IsVector<V>::value) {
      ReadList(ctx, value, out);
    } else {
      if (value.kind == NrbfValue::Kind::Null) {
        // Null resets the field to a default record, dropping what the owner's defaults had put
        // there.
        out = V{};
        return;
      }
      if (value.kind != NrbfValue::Kind::Reference) WrongKind("a record", value);
      const NrbfNode& node = ctx.Node(value.ref);
      const auto& schema = RecordSchema<V>::Get();
      // Checked before any member is read: an object is accepted only under the exact class name
      // the schema declares.
      if (node.kind != NrbfNode::Kind::Class || node.className != schema.ClassName()) {
        throw RecordReadError("expected a " + schema.ClassName() + " record, found " +
                              (node.kind == NrbfNode::Kind::Class ? node.className : std::string("no record")));
      }
      // Members absent from the file keep the defaults of this fresh record, not the values `out`
      // held before.
      V inner{};
      schema.ReadNode(ctx.Deeper(), node, inner);
      out = std::move(inner);
    }
  }

 private:
  // The declared type of the list's "_items" member. Primitive and text arrays have binary types
  // of their own; other elements keep theirs and get "[]" after the class name, so PicConfig
  // becomes "PicConfig[]".
  static NrbfMemberType ItemsMember() {
    using E = typename V::value_type;
    NrbfMemberType element = Codec<E>::Member();
    NrbfMemberType items;
    switch (element.type) {
      case NrbfBinaryType::Primitive:
        items.type = NrbfBinaryType::PrimitiveArray;
        items.primitive = element.primitive;
        break;
      case NrbfBinaryType::String: items.type = NrbfBinaryType::StringArray; break;
      default:
        items.type = element.type;
        items.className = element.className + "[]";
        break;
    }
    return items;
  }

  // Stores a list as two objects: an array with the elements, and a list object whose "_items"
  // refers to it. The elements are written first, then the array is added, because the list object
  // needs the array's id.
  static NrbfValue WriteList(NrbfDocument& doc, const V& list) {
    using E = typename V::value_type;
    NrbfNode items;
    items.kind = NrbfNode::Kind::Array;
    items.elementType = Codec<E>::Member();
    items.values.reserve(list.size());
    for (const auto& element : list) items.values.push_back(Codec<E>::Write(doc, element));
    std::int32_t itemsId = doc.Add(std::move(items));

    NrbfNode node;
    node.kind = NrbfNode::Kind::Class;
    node.systemClass = true;
    node.className = ListName();
    // Built once per list type and shared by its list objects. The member names must stay in the
    // order in which node.values is filled below.
    static const NrbfLayoutPtr layout = [] {
      NrbfMemberType count;
      count.type = NrbfBinaryType::Primitive;
      count.primitive = NrbfPrimitive::Int32;
      return std::make_shared<const NrbfClassLayout>(
          NrbfClassLayout{{"_items", "_size", "_version"}, {ItemsMember(), count, count}});
    }();
    node.layout = layout;
    node.values = {NrbfValue::Reference(itemsId), NrbfValue::Signed(NrbfPrimitive::Int32, static_cast<std::int64_t>(list.size())),
                   NrbfValue::Signed(NrbfPrimitive::Int32, 0)};
    return NrbfValue::Reference(doc.Add(std::move(node)));
  }

  // Accepts either a list object with "_items" and "_size" or a bare array. `out` is emptied at
  // the start and filled only at the end, so after an error it is empty, not half read.
  static void ReadList(const ReadContext& ctx, const NrbfValue& value, V& out) {
    using E = typename V::value_type;
    out.clear();
    if (value.kind == NrbfValue::Kind::Null) return;
    if (value.kind != NrbfValue::Kind::Reference) WrongKind("a list", value);
    ReadContext inner = ctx.Deeper();
    const NrbfNode* node = &ctx.Node(value.ref);
    std::size_t size = 0;
    if (node->kind == NrbfNode::Kind::Class) {
      // Only the start of the name is compared; the elements are checked one by one by their own
      // codec.
      if (node->className.rfind(kListPrefix, 0) != 0) throw RecordReadError("expected a list, found " + node->className);
      const NrbfValue* items = node->Member("_items");
      const NrbfValue* count = node->Member("_size");
      if (!items || !count) throw RecordReadError("a list without its items or size");
      auto declared = ReadNumber<std::int64_t>(*count);
      // A list without an array is valid only when it is empty.
      if (items->kind == NrbfValue::Kind::Null) {
        if (declared != 0) throw RecordReadError("a list size beyond its items");
        return;
      }
      if (items->kind != NrbfValue::Kind::Reference) WrongKind("list items", *items);
      node = &ctx.Node(items->ref);
      if (node->kind != NrbfNode::Kind::Array) throw RecordReadError("list items that are not an array");
      // The array may be longer than the list: with 4 values and a "_size" of 3, the first three
      // are read and the last is ignored. A negative or larger size would index outside the array,
      // so it throws.
      if (declared < 0 || static_cast<std::uint64_t>(declared) > node->values.size())
        throw RecordReadError("a list size beyond its items");
      size = static_cast<std::size_t>(declared);
    } else if (node->kind == NrbfNode::Kind::Array) {
      // A bare array has no separate count, so all its values are elements.
      size = node->values.size();
    } else {
      throw RecordReadError("expected a list, found a text");
    }
    V list;
    list.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
      E element{};
      Codec<E>::Read(inner, node->values[i], element);
      list.push_back(std::move(element));
    }
    out = std::move(list);
  }
};

}  // namespace record_detail

// The stored description of one record class. The order of _fields is also the order of the
// layout's member names and of the values AddTo writes, so the three must change together.
template <class T>
class RecordSchema {
 public:
  // The class name written into files; the class's own name when not given.
  RecordSchema& Name(std::string className) {
    _name = std::move(className);
    return *this;
  }

  // Adds a member under its stored name. C may be a base of T, so inherited members can be
  // declared too.
  template <class V, class C>
    requires std::is_base_of_v<C, T>
  RecordSchema& Field(std::string storedName, V C::*member, engine::RecordForms forms = engine::RecordForms::Local) {
    // A field without the file form leaves no entry, so it is neither written, read nor reported
    // as missing.
    if (!engine::HasForm(forms, engine::RecordForms::File)) return *this;
    Entry entry;
    entry.name = std::move(storedName);
    entry.type = record_detail::Codec<V>::Member();
    entry.write = [member](NrbfDocument& doc, const T& record) {
      return record_detail::Codec<V>::Write(doc, record.*member);
    };
    entry.read = [member](const record_detail::ReadContext& ctx, const NrbfValue& value, T& record) {
      record_detail::Codec<V>::Read(ctx, value, record.*member);
    };
    _fields.push_back(std::move(entry));
    return *this;
  }

  // Adds a member that is the same in every object. The value is kept inside the writer, so no
  // member of T is needed.
  template <class V>
  RecordSchema& Constant(std::string storedName, V value, engine::RecordForms forms) {
    if (!engine::HasForm(forms, engine::RecordForms::File)) return *this;
    Entry entry;
    entry.name = std::move(storedName);
    entry.type = record_detail::Codec<V>::Member();
    entry.write = [value](NrbfDocument& doc, const T&) { return record_detail::Codec<V>::Write(doc, value); };
    // Reads nothing, yet the entry keeps the stored name known to NoteMismatch.
    entry.read = [](const record_detail::ReadContext&, const NrbfValue&, T&) {};
    _fields.push_back(std::move(entry));
    return *this;
  }

  const std::string& ClassName() const { return _name; }
  std::size_t FieldCount() const { return _fields.size(); }

  // Built on the first call and shared from then on. Building calls Get() for the record types
  // among the fields, so a record must not contain its own type, even through a list: that would
  // enter this initialiser again.
  static const RecordSchema& Get() {
    static const RecordSchema schema = Build();
    return schema;
  }

  // Adds the record (and what it holds) to the document; returns its object id.
  std::int32_t AddTo(NrbfDocument& doc, const T& record) const {
    // Reserves the record's id with an empty node before the fields are written, so the record is
    // added ahead of the objects it holds.
    std::int32_t id = doc.Add(NrbfNode{});
    NrbfNode node;
    node.kind = NrbfNode::Kind::Class;
    node.id = id;
    node.className = _name;
    node.layout = _layout;
    node.values.reserve(_fields.size());
    // Writers may add further nodes to the document, which is why this node is assembled apart and
    // put in place afterwards.
    for (const auto& field : _fields) node.values.push_back(field.write(doc, record));
    doc.nodes[id] = std::move(node);
    return id;
  }

  // Fills `record` from a class object of this record's class; throws RecordReadError.
  void ReadNode(const record_detail::ReadContext& ctx, const NrbfNode& node, T& record) const {
    if (ctx.mismatches) NoteMismatch(*ctx.mismatches, node);
    for (const auto& field : _fields) {
      const NrbfValue* value = node.Member(field.name);
      // Leaves the field at the value the record already has, which keeps older files readable
      // after a field is added.
      if (!value) continue;
      try {
        field.read(ctx, *value, record);
      } catch (const RecordReadError& e) {
        // Each level adds its own prefix, so an error inside a nested record spells out the path
        // to it, such as "Outer.pic: PicConfig.diff: a number out of range for its field".
        throw RecordReadError(_name + "." + field.name + ": " + e.what());
      }
    }
  }

 private:
  // One stored member. The functions hide the C++ type of the field, so members of different types
  // fit in one list.
  struct Entry {
    std::string name;
    NrbfMemberType type;
    std::function<NrbfValue(NrbfDocument&, const T&)> write;
    std::function<void(const record_detail::ReadContext&, const NrbfValue&, T&)> read;
  };

  // A damaged or foreign member name would otherwise silently leave a field at its default.
  void NoteMismatch(std::set<std::string>& out, const NrbfNode& node) const {
    // An object that uses this schema's own layout has the same members by construction, so the
    // comparison is skipped.
    if (node.layout == _layout) return;
    std::string unknown, missing;
    for (const auto& name : node.MemberNames()) {
      bool known = false;
      for (const auto& field : _fields) known = known || field.name == name;
      if (!known) unknown += (unknown.empty() ? "" : ", ") + name;
    }
    // Constants are entries too, so one that is absent from the file is listed here as well.
    for (const auto& field : _fields)
      if (!node.Member(field.name)) missing += (missing.empty() ? "" : ", ") + field.name;
    if (unknown.empty() && missing.empty()) return;
    std::string line = _name + ":";
    if (!unknown.empty()) line += " unknown members " + unknown + ";";
    if (!missing.empty()) line += " missing members " + missing + " (they keep their defaults);";
    // Both parts end in a semicolon; this drops the last one. A result is "PicConfig: unknown
    // members a, b; missing members diff (they keep their defaults)".
    line.pop_back();
    // The set keeps equal lines once, so many objects with the same difference give a single line.
    out.insert(std::move(line));
  }

  // The order matters: DescribeRecord fills the name and fields, then the layout is made from the
  // finished list. A field added later would be missing from the layout.
  static RecordSchema Build() {
    RecordSchema schema;
    T::DescribeRecord(schema);
    // Applies when DescribeRecord never called Name, or gave an empty one.
    if (schema._name.empty()) schema._name = TypeNames::NameOf<T>();
    auto layout = std::make_shared<NrbfClassLayout>();
    for (const auto& field : schema._fields) {
      layout->memberNames.push_back(field.name);
      layout->memberTypes.push_back(field.type);
    }
    schema._layout = std::move(layout);
    return schema;
  }

  std::string _name;
  std::vector<Entry> _fields;
  NrbfLayoutPtr _layout;  // every object of this class shares it
};

}  // namespace game
