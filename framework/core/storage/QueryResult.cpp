/*
 * Turns the plug-in's answer to a query into rows that can be read by column name or by position.
 * FromAnswer moves the values into one Shape, which does not change afterwards; the result shares
 * ownership of it, while a QueryRow is a bare pointer into it plus an index. Rows, and the names
 * and values read through them, are therefore good only while a result holding that shape lives.
 * The row methods branch on mapForm, since each form fills different members of the shape.
 */
#include "framework/core/storage/QueryResult.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "framework/core/log/Log.h"

namespace mavo::sdk::framework::storage {
namespace {

constexpr const char* kTag = "MavoSqlite";

// Default-made results all share this one shape in the standard form, so size() and iteration work
// on them without a null test.
const std::shared_ptr<const QueryRow::Shape>& EmptyShape() {
  static const auto shape = std::make_shared<const QueryRow::Shape>();
  return shape;
}

}  // namespace

const NativeValue* QueryRow::Find(std::string_view column) const {
  if (_shape->mapForm) {
    const NativeMap& map = _shape->maps[_index];
    auto found = map.find(column);
    return found == map.end() ? nullptr : &found->second;
  }
  auto found = _shape->index.find(column);
  if (found == _shape->index.end()) return nullptr;
  const NativeList& row = _shape->rows[_index];
  // A short row has nothing in its missing columns.
  return found->second < row.size() ? &row[found->second] : nullptr;
}

std::vector<std::string> QueryRow::Columns() const {
  std::vector<std::string> names;
  if (_shape->mapForm) {
    for (const auto& [name, value] : _shape->maps[_index]) names.push_back(name);
    return names;
  }
  const std::size_t count = Count();
  names.assign(_shape->columns.begin(), _shape->columns.begin() + static_cast<std::ptrdiff_t>(count));
  return names;
}

std::size_t QueryRow::Count() const {
  if (_shape->mapForm) return _shape->maps[_index].size();
  // The shorter of the two counts keeps At within both lists: 3 columns and a row of 2 values give
  // 2, and values beyond the last column are not counted.
  return std::min(_shape->columns.size(), _shape->rows[_index].size());
}

// The caller keeps i below Count(); neither form tests it here.
std::pair<std::string_view, const NativeValue*> QueryRow::At(std::size_t i) const {
  if (_shape->mapForm) {
    auto it = _shape->maps[_index].begin();
    std::advance(it, static_cast<std::ptrdiff_t>(i));
    return {it->first, &it->second};
  }
  return {_shape->columns[i], &_shape->rows[_index][i]};
}

QueryResult::QueryResult() : _shape(EmptyShape()) {}

std::size_t QueryResult::size() const { return _shape->mapForm ? _shape->maps.size() : _shape->rows.size(); }

QueryResult QueryResult::FromAnswer(NativeValue answer) {
  if (NativeMap* map = answer.If<NativeMap>()) {
    auto columns = map->find("columns");
    auto rows = map->find("rows");
    NativeList* columnList = columns == map->end() ? nullptr : columns->second.If<NativeList>();
    NativeList* rowList = rows == map->end() ? nullptr : rows->second.If<NativeList>();
    // Rows that are absent or null give a result with columns and no rows. Rows of another type,
    // or a map without a column list, end at the throw below.
    if (columnList && (rowList || rows == map->end() || rows->second.IsNull())) {
      auto shape = std::make_shared<QueryRow::Shape>();
      shape->columns.reserve(columnList->size());
      for (std::size_t i = 0; i < columnList->size(); ++i) {
        std::string name = (*columnList)[i].ToText();
        shape->index[name] = i;  // a repeated name keeps its last position
        shape->columns.push_back(std::move(name));
      }
      if (rowList) {
        shape->rows.reserve(rowList->size());
        for (NativeValue& row : *rowList) {
          if (NativeList* values = row.If<NativeList>()) {
            shape->rows.push_back(std::move(*values));
          } else {
            // A row that is not a list becomes an empty one, so the rows after it keep their
            // positions.
            shape->rows.emplace_back();
          }
        }
      }
      // The text of counts is built only when it can be logged; rows of 2, 2 and 0 values read
      // "[2, 2, 0]".
      if (Log::IsLoggable(1)) {
        std::string counts = "[";
        for (std::size_t i = 0; i < shape->rows.size(); ++i) {
          if (i) counts += ", ";
          counts += std::to_string(shape->rows[i].size());
        }
        counts += "]";
        Log::D("QueryResultSet: " + counts, kTag);
        Log::D("QueryResultSet columns: " + std::to_string(shape->columns.size()) +
                   ", rows: " + std::to_string(shape->rows.size()),
               kTag);
      }
      return QueryResult(std::move(shape));
    }
  } else if (NativeList* list = answer.If<NativeList>()) {
    auto shape = std::make_shared<QueryRow::Shape>();
    shape->mapForm = true;
    shape->maps.reserve(list->size());
    // An empty list passes as a result without rows, while a single item that is not a map rejects
    // the whole answer.
    bool allMaps = true;
    for (NativeValue& item : *list) {
      if (NativeMap* row = item.If<NativeMap>()) {
        shape->maps.push_back(std::move(*row));
      } else {
        allMaps = false;
        break;
      }
    }
    if (allMaps) return QueryResult(std::move(shape));
  }
  throw std::domain_error(std::string("Unsupported queryResult type ") + answer.TypeName());
}

}  // namespace mavo::sdk::framework::storage
