#pragma once
// The rows of a query: a read-only list of rows, each a read-only map from column name to value.
// The plug-in answers either {"columns": [names], "rows": [[values]]} (the standard form, columns
// indexed by name, a repeated name meaning its last position) or a list of maps (the map form).
//
//   for (const QueryRow& row : result) { const NativeValue* v = row.Find("v"); }
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/core/storage/MethodCall.h"

namespace mavo::sdk::framework::storage {

class QueryResult;

class QueryRow {
 public:
  // The column's value, or null when the row has no such column.
  const NativeValue* Find(std::string_view column) const;
  // The column names, in the row's order.
  std::vector<std::string> Columns() const;
  std::size_t Count() const;
  // The i-th column's name and value.
  std::pair<std::string_view, const NativeValue*> At(std::size_t i) const;
  bool Empty() const { return Count() == 0; }

  // The rows both forms keep (one per result, shared by its rows).
  struct Shape;

 private:
  friend class QueryResult;
  QueryRow(const Shape* shape, std::size_t index) : _shape(shape), _index(index) {}
  const Shape* _shape;
  std::size_t _index;
};

class QueryResult {
 public:
  // The shared empty result.
  QueryResult();
  // Reads the plug-in's answer; anything but the two forms throws `std::domain_error`
  // "Unsupported queryResult type <type>".
  static QueryResult FromAnswer(NativeValue answer);

  std::size_t size() const;
  bool empty() const { return size() == 0; }
  QueryRow operator[](std::size_t i) const { return QueryRow(_shape.get(), i); }

  class Iterator {
   public:
    Iterator(const QueryRow::Shape* shape, std::size_t i) : _shape(shape), _i(i) {}
    QueryRow operator*() const { return QueryRow(_shape, _i); }
    Iterator& operator++() {
      ++_i;
      return *this;
    }
    bool operator==(const Iterator& other) const { return _i == other._i; }

   private:
    const QueryRow::Shape* _shape;
    std::size_t _i;
  };
  Iterator begin() const { return Iterator(_shape.get(), 0); }
  Iterator end() const { return Iterator(_shape.get(), size()); }

 private:
  explicit QueryResult(std::shared_ptr<const QueryRow::Shape> shape) : _shape(std::move(shape)) {}
  std::shared_ptr<const QueryRow::Shape> _shape;
};

// What both forms keep.
struct QueryRow::Shape {
  // Columns are looked up by a view of their name, without a text made per lookup.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  bool mapForm = false;
  // Standard form.
  std::vector<std::string> columns;
  std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> index;
  std::vector<NativeList> rows;
  // Map form.
  std::vector<NativeMap> maps;
};

}  // namespace mavo::sdk::framework::storage
