#pragma once
// A record's JSON text written and read straight from its field list (RecordFields.h), without a
// JSON tree: the text DumpJson(RecordToJson(record), indent) gives and the reading of
// RecordFromJson(ParseJson(text)) (RecordJson.h), at a fraction of their cost, for records that
// hold many thousand entries. Besides std::vector, a std::deque field is a list (for a record whose
// entries others hold on to while it grows).
//
// Reading is lenient as RecordJson's is: a member missing, null or of another kind leaves its
// field as it is, a whole number must fit its field, a list keeps the elements of its kind (a
// member given twice is read twice, in order). Text that ParseJson refuses, or whose top is not
// an object, is refused: the record stays as it was and the reason is given.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/storage/RecordFields.h"

namespace engine {

// indent < 0: one line without blanks.
template <class T>
std::string RecordToJsonText(const T& record, int indent = 4, RecordForms form = RecordForms::Json);
template <class T>
bool RecordFromJsonText(std::string_view text, T& record, std::string* error = nullptr,
                        RecordForms form = RecordForms::Json);

namespace record_text_detail {

template <class V>
struct IsList : std::false_type {};
template <class E, class A>
struct IsList<std::vector<E, A>> : std::true_type {};
template <class E, class A>
struct IsList<std::deque<E, A>> : std::true_type {};
template <class V>
struct IsOptional : std::false_type {};
template <class E>
struct IsOptional<std::optional<E>> : std::true_type {};

// As DumpJson writes them.
void AppendQuoted(std::string& out, std::string_view text);
void AppendDecimal(std::string& out, double value);
void AppendDecimal(std::string& out, float value);  // its short form: 0.1f as 0.1

struct Layout {
  std::string& out;
  int indent;
  RecordForms form;

  void Line(int depth) const {
    if (indent < 0) return;
    out += '\n';
    out.append(static_cast<std::size_t>(depth) * static_cast<std::size_t>(indent), ' ');
  }
};

template <class T>
class ObjectWriter;

template <class V>
concept Nested = requires(ObjectWriter<V>& writer) { V::DescribeRecord(writer); };

// `value` starts on a line of depth `depth`.
template <class V>
void WriteValue(const Layout& layout, const V& value, int depth);

template <class T>
class ObjectWriter : public RecordFieldWalker<ObjectWriter<T>> {
 public:
  ObjectWriter(const Layout& layout, const T& record, int depth)
      : RecordFieldWalker<ObjectWriter<T>>(layout.form), _layout(layout), _record(record), _depth(depth) {}

  template <class V, class C>
  void OnField(std::string_view name, V C::*member) {
    Member(name);
    WriteValue(_layout, _record.*member, _depth + 1);
  }
  template <class V>
  void OnConstant(std::string_view name, const V& value) {
    Member(name);
    WriteValue(_layout, value, _depth + 1);
  }
  void Write() {
    _layout.out += '{';
    T::DescribeRecord(*this);
    if (_members > 0) _layout.Line(_depth);
    _layout.out += '}';
  }

 private:
  void Member(std::string_view name) {
    if (_members++ > 0) _layout.out += ',';
    _layout.Line(_depth + 1);
    AppendQuoted(_layout.out, name);
    _layout.out += _layout.indent < 0 ? ":" : ": ";
  }

  const Layout& _layout;
  const T& _record;
  int _depth;
  int _members = 0;
};

template <class V>
void WriteValue(const Layout& layout, const V& value, int depth) {
  std::string& out = layout.out;
  if constexpr (std::is_same_v<V, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_same_v<V, std::string>) {
    AppendQuoted(out, value);
  } else if constexpr (std::is_enum_v<V>) {
    WriteValue(layout, static_cast<std::underlying_type_t<V>>(value), depth);
  } else if constexpr (std::is_floating_point_v<V>) {
    if constexpr (std::is_same_v<V, float>) {
      AppendDecimal(out, value);
    } else {
      AppendDecimal(out, static_cast<double>(value));
    }
  } else if constexpr (std::is_arithmetic_v<V>) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, +value).ptr;
    out.append(digits, end);
  } else if constexpr (IsOptional<V>::value) {
    if (value) {
      WriteValue(layout, *value, depth);
    } else {
      out += IsList<typename V::value_type>::value ? "[]" : "null";
    }
  } else if constexpr (IsList<V>::value) {
    if (value.empty()) {
      out += "[]";
      return;
    }
    out += '[';
    bool first = true;
    for (const auto& element : value) {
      if (!first) out += ',';
      first = false;
      layout.Line(depth + 1);
      WriteValue(layout, element, depth + 1);
    }
    layout.Line(depth);
    out += ']';
  } else {
    static_assert(Nested<V>, "a field kind the JSON form cannot hold");
    ObjectWriter<V>(layout, value, depth).Write();
  }
}

// The text being read; malformed JSON throws std::runtime_error.
class TextReader {
 public:
  explicit TextReader(std::string_view text) : _text(text) {}

  enum class Token { Object, Array, Text, Number, True, False, Null };
  struct Number {
    double value = 0;
    bool whole = false;  // written without fraction or exponent, and within 64 bits
    bool negative = false;
    std::int64_t signedValue = 0;
    std::uint64_t unsignedValue = 0;
  };

  // After blanks, the kind of the value that starts there.
  Token Peek();
  // Only blanks are left.
  void Finish();
  Number ReadNumber();
  std::string ReadText();
  void ReadWord(Token token);  // true, false or null
  // Any one value, checked and dropped.
  void Skip();

  // At '{' or '[': then Next before each member or element, until it answers false having
  // consumed the closing bracket.
  void BeginObject();
  bool NextMember(std::string_view& name);  // the name, in place unless it holds escapes
  void BeginArray();
  bool NextElement();

 private:
  [[noreturn]] void Fail(const std::string& why) const;
  void Blanks();
  char At() const { return _at < _text.size() ? _text[_at] : '\0'; }
  void Enter();
  unsigned Hex4();
  void AppendCodePoint(std::string& out);
  void CheckUtf8(std::size_t from, std::size_t to) const;

  std::string_view _text;
  std::size_t _at = 0;
  int _depth = 0;
  bool _first = false;
  std::string _name;
};

template <class T>
void ReadObject(TextReader& in, T& record, RecordForms form);

// Reads the value at hand into `out` when it is of the field's kind (true); drops it otherwise.
template <class V>
bool ReadValue(TextReader& in, V& out, RecordForms form) {
  using Token = TextReader::Token;
  const Token token = in.Peek();
  if constexpr (std::is_same_v<V, bool>) {
    if (token == Token::True || token == Token::False) {
      in.ReadWord(token);
      out = token == Token::True;
      return true;
    }
  } else if constexpr (std::is_same_v<V, std::string>) {
    if (token == Token::Text) {
      out = in.ReadText();
      return true;
    }
  } else if constexpr (std::is_enum_v<V>) {
    std::underlying_type_t<V> number{};
    if (!ReadValue(in, number, form)) return false;
    out = static_cast<V>(number);
    return true;
  } else if constexpr (std::is_integral_v<V>) {
    if (token == Token::Number) {
      const TextReader::Number number = in.ReadNumber();
      if (!number.whole) return false;
      if (number.negative ? !std::in_range<V>(number.signedValue) : !std::in_range<V>(number.unsignedValue)) return false;
      out = number.negative ? static_cast<V>(number.signedValue) : static_cast<V>(number.unsignedValue);
      return true;
    }
  } else if constexpr (std::is_floating_point_v<V>) {
    if (token == Token::Number) {
      const double number = in.ReadNumber().value;
      if (std::isfinite(number) && std::abs(number) > static_cast<double>(std::numeric_limits<V>::max())) return false;
      out = static_cast<V>(number);
      return true;
    }
  } else if constexpr (IsOptional<V>::value) {
    if (token != Token::Null) {
      typename V::value_type inner = out.value_or(typename V::value_type{});
      if (!ReadValue(in, inner, form)) return false;
      out = std::move(inner);
      return true;
    }
  } else if constexpr (IsList<V>::value) {
    if (token == Token::Array) {
      V list;
      in.BeginArray();
      while (in.NextElement()) {
        typename V::value_type item{};
        if (ReadValue(in, item, form)) list.push_back(std::move(item));
      }
      out = std::move(list);
      return true;
    }
  } else {
    if (token == Token::Object) {
      ReadObject(in, out, form);
      return true;
    }
  }
  in.Skip();
  return false;
}

template <class T>
class FieldReader : public RecordFieldWalker<FieldReader<T>> {
 public:
  FieldReader(TextReader& in, T& record, std::string_view name, RecordForms form)
      : RecordFieldWalker<FieldReader<T>>(form), _in(in), _record(record), _name(name) {}
  template <class V, class C>
  void OnField(std::string_view name, V C::*member) {
    if (found || name != _name) return;
    found = true;
    ReadValue(_in, _record.*member, this->Form());
  }
  bool found = false;

 private:
  TextReader& _in;
  T& _record;
  std::string_view _name;
};

template <class T>
void ReadObject(TextReader& in, T& record, RecordForms form) {
  in.BeginObject();
  std::string_view name;
  while (in.NextMember(name)) {
    FieldReader<T> reader(in, record, name, form);
    T::DescribeRecord(reader);
    if (!reader.found) in.Skip();
  }
}

}  // namespace record_text_detail

template <class T>
std::string RecordToJsonText(const T& record, int indent, RecordForms form) {
  std::string out;
  const record_text_detail::Layout layout{out, indent, form};
  record_text_detail::ObjectWriter<T>(layout, record, 0).Write();
  return out;
}

template <class T>
bool RecordFromJsonText(std::string_view text, T& record, std::string* error, RecordForms form) {
  try {
    record_text_detail::TextReader in(text);
    if (in.Peek() != record_text_detail::TextReader::Token::Object) {
      if (error) *error = "the text is not a JSON object";
      return false;
    }
    T read = record;  // a refusal half-way must leave the record as it was
    record_text_detail::ReadObject(in, read, form);
    in.Finish();
    record = std::move(read);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

}  // namespace engine
