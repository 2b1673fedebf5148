#pragma once
// One description per stored record. A record lists its fields once, in a static member function
// template; each form the record is kept in walks that one list with a describer of its own:
//
//   struct Progress {
//     std::string id;
//     int level = 1;
//     std::optional<std::vector<std::string>> pictures;
//     template <class Fields>
//     static void DescribeRecord(Fields& fields) {
//       using engine::RecordForms;
//       fields.Name("Progress")
//           .Field("id", &Progress::id, RecordForms::All)
//           .Field("level", &Progress::level)               // the local forms: its file and its JSON
//           .Constant("version", 2, RecordForms::Cloud)     // written, never read back
//           .Field("pictures", &Progress::pictures, RecordForms::File);
//     }
//   };
//
// The stored name is the field's name in every form, and the order of the list is the order in
// every form. The walkers: the game's record files (game::RecordSchema, the binary record
// stream), JSON objects (RecordJson.h: a record's JSON form, and its cloud document, a map of
// field name to value), and the helpers here (copying or clearing the fields of one form, the
// text form of logs). A new form is a new walker; a new record is its fields and this list.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

enum class RecordForms : std::uint8_t {
  None = 0,
  File = 1 << 0,   // the record's own file on the device
  Json = 1 << 1,   // its JSON form (caches, lists of records, exchanges)
  Cloud = 1 << 2,  // its copy in the cloud document store
  Local = File | Json,
  All = File | Json | Cloud,
};

constexpr RecordForms operator|(RecordForms a, RecordForms b) {
  return static_cast<RecordForms>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
// True when `set` holds every form of `form`.
constexpr bool HasForm(RecordForms set, RecordForms form) {
  return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(form)) == static_cast<std::uint8_t>(form);
}

// The walk of one form: Derived sees the fields and constants of that form, in order, through
// OnField(name, member) and OnConstant(name, value); the others are skipped.
template <class Derived>
class RecordFieldWalker {
 public:
  explicit RecordFieldWalker(RecordForms form) : _form(form) {}

  Derived& Name(std::string_view) { return Self(); }
  template <class V, class C>
  Derived& Field(std::string_view name, V C::*member, RecordForms forms = RecordForms::Local) {
    if (HasForm(forms, _form)) Self().OnField(name, member);
    return Self();
  }
  template <class V>
  Derived& Constant(std::string_view name, V value, RecordForms forms) {
    if (HasForm(forms, _form)) Self().OnConstant(name, value);
    return Self();
  }

  RecordForms Form() const { return _form; }

 protected:
  // Constants mean nothing to most walkers.
  template <class V>
  void OnConstant(std::string_view, const V&) {}

 private:
  Derived& Self() { return static_cast<Derived&>(*this); }
  RecordForms _form;
};

namespace record_fields_detail {

template <class T>
class Copier : public RecordFieldWalker<Copier<T>> {
 public:
  Copier(const T& from, T& to, RecordForms form) : RecordFieldWalker<Copier<T>>(form), _from(from), _to(to) {}
  template <class V, class C>
  void OnField(std::string_view, V C::*member) {
    _to.*member = _from.*member;
  }

 private:
  const T& _from;
  T& _to;
};

template <class T>
class Clearer : public RecordFieldWalker<Clearer<T>> {
 public:
  Clearer(T& record, RecordForms form) : RecordFieldWalker<Clearer<T>>(form), _record(record) {}
  template <class V, class C>
  void OnField(std::string_view, V C::*member) {
    _record.*member = V{};
  }

 private:
  T& _record;
};

template <class V>
constexpr bool kIsTextScalar = std::is_arithmetic_v<V> || std::is_enum_v<V> || std::is_same_v<V, std::string>;

template <class V>
std::string ScalarText(const V& value) {
  if constexpr (std::is_same_v<V, bool>) {
    return value ? "True" : "False";
  } else if constexpr (std::is_same_v<V, std::string>) {
    return value;
  } else if constexpr (std::is_enum_v<V>) {
    return std::to_string(static_cast<std::underlying_type_t<V>>(value));
  } else {
    return std::to_string(value);
  }
}

template <class T>
class Texter : public RecordFieldWalker<Texter<T>> {
 public:
  Texter(const T& record, RecordForms form) : RecordFieldWalker<Texter<T>>(form), _record(record) {}
  template <class V, class C>
  void OnField(std::string_view name, V C::*member) {
    if constexpr (kIsTextScalar<V>) Add(name, ScalarText(_record.*member));
  }
  template <class V>
  void OnConstant(std::string_view name, const V& value) {
    if constexpr (kIsTextScalar<V>) Add(name, ScalarText(value));
  }
  std::string text;

 private:
  void Add(std::string_view name, const std::string& value) {
    if (!text.empty()) text += ", ";
    text.append(name).append(": ").append(value);
  }
  const T& _record;
};

}  // namespace record_fields_detail

// Copies the fields of one form from one record to another; the other fields stay.
template <class T>
void CopyRecordFields(const T& from, T& to, RecordForms form) {
  record_fields_detail::Copier<T> copier(from, to, form);
  T::DescribeRecord(copier);
}

// Sets the fields of one form to the zero values of their kinds (empty texts and lists, 0, false, none).
template <class T>
void ClearRecordFields(T& record, RecordForms form) {
  record_fields_detail::Clearer<T> clearer(record, form);
  T::DescribeRecord(clearer);
}

// The text form for logs: "name: value" for each field and constant of the form that is a single
// value (lists and records are left out), joined by ", "; true and false read "True" and "False".
template <class T>
std::string RecordFieldsText(const T& record, RecordForms form) {
  record_fields_detail::Texter<T> texter(record, form);
  T::DescribeRecord(texter);
  return std::move(texter.text);
}

}  // namespace engine
