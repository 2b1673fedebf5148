#pragma once
// The rows of a query in the plug-in's packed form: the column names and every row's cells in
// one buffer, read in order by a cursor, with no value object per cell or list per row. For reads
// of many rows (the property store's loads); `QueryResult` stays the general answer.
//
//   PackedQueryResult rows = co_await db.RawQueryPacked("SELECT k, v FROM t");
//   for (PackedQueryResult::Cursor row = rows.Rows(); row.Next();) {
//     std::string_view k = row[0].text;
//   }
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/storage/MethodCall.h"

namespace mavo::sdk::framework::storage {

class PackedQueryResult {
 public:
  struct Cell {
    enum class Kind : uint8_t { Null, Integer, Float, Text };
    Kind kind = Kind::Null;
    int64_t integer = 0;
    double real = 0;
    // A text (or a blob's bytes), valid while the result lives.
    std::string_view text;
  };

  struct Data {
    std::vector<std::string> columns;
    std::size_t rowCount = 0;
    std::string cells;
  };

  // Reads the cells row by row. Cells that break off, hold an unknown kind or outlast the rows
  // throw `std::domain_error` ("Malformed packed rows: ...") from `Next`.
  class Cursor {
   public:
    // The next row; false past the last.
    bool Next();
    const Cell& operator[](std::size_t column) const { return _cells[column]; }
    // The row's position, from 0.
    std::size_t Index() const { return _row - 1; }

   private:
    friend class PackedQueryResult;
    explicit Cursor(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> _data;
    std::size_t _offset = 0;
    std::size_t _row = 0;
    std::vector<Cell> _cells;
  };

  // No columns, no rows.
  PackedQueryResult();
  // Reads the plug-in's packed answer {"columns": [names], "rowCount": n, "cells": bytes};
  // anything else throws `std::domain_error` "Unsupported packed query answer <type>".
  static PackedQueryResult FromAnswer(NativeValue answer);

  const std::vector<std::string>& Columns() const { return _data->columns; }
  // The position of a column (a repeated name: its last), or none.
  std::optional<std::size_t> ColumnIndex(std::string_view name) const;
  std::size_t size() const { return _data->rowCount; }
  bool empty() const { return size() == 0; }
  Cursor Rows() const { return Cursor(_data); }

 private:
  explicit PackedQueryResult(std::shared_ptr<const Data> data) : _data(std::move(data)) {}
  std::shared_ptr<const Data> _data;
};

}  // namespace mavo::sdk::framework::storage
