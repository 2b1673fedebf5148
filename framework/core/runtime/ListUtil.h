#pragma once
// List helpers of the framework runtime, over any indexable list (std::vector and the like).
// The forms taking a pointer read an absent list (null) as empty.
#include <stdexcept>
#include <vector>

namespace mavo::sdk::framework {

class ListUtil {
 public:
  template <class List>
  static bool IsNullOrEmpty(const List* list) {
    return !list || list->empty();
  }
  template <class List>
  static bool IsNullOrEmpty(const List& list) {
    return list.empty();
  }

  // The element at index; the element type's default outside the list.
  template <class List>
  static typename List::value_type GetElement(const List* list, long long index) {
    if (!list || index < 0 || index >= static_cast<long long>(list->size())) return {};
    return (*list)[static_cast<std::size_t>(index)];
  }
  template <class List>
  static typename List::value_type GetElement(const List& list, long long index) {
    return GetElement(&list, index);
  }

  template <class List, class Predicate>
  static std::vector<typename List::value_type> FilterList(const List& list, Predicate&& predicate) {
    std::vector<typename List::value_type> kept;
    for (const auto& element : list)
      if (predicate(element)) kept.push_back(element);
    return kept;
  }

  // Default for an empty list; else element 0 folded with each following one: acc = func(acc, element).
  template <class List, class Func>
  static typename List::value_type FoldList(const List& list, Func&& func) {
    if (list.empty()) return {};
    auto acc = list[0];
    for (std::size_t i = 1; i < list.size(); ++i) acc = func(acc, list[i]);
    return acc;
  }

  // start, start + 1, ..., end - 1; an end before start is std::invalid_argument.
  static std::vector<int> CreateIntList(int start, int end) {
    if (end < start) throw std::invalid_argument("end must not be less than start");
    std::vector<int> list;
    list.reserve(static_cast<std::size_t>(end - start));
    for (int i = start; i < end; ++i) list.push_back(i);
    return list;
  }

  // The elements of l1 that l2 does not contain, in l1's order; l1 is not changed.
  template <class List>
  static std::vector<typename List::value_type> SubtractList(const List& l1, const List& l2) {
    std::vector<typename List::value_type> rest;
    for (const auto& element : l1) {
      bool contained = false;
      for (const auto& other : l2)
        if (element == other) {
          contained = true;
          break;
        }
      if (!contained) rest.push_back(element);
    }
    return rest;
  }

  template <class List, class Predicate>
  static typename List::value_type FindFirstOrDefault(const List& list, Predicate&& predicate) {
    for (const auto& element : list)
      if (predicate(element)) return element;
    return {};
  }

  template <class List, class Predicate>
  static bool IsAnyElementSatisfied(const List& list, Predicate&& predicate) {
    for (const auto& element : list)
      if (predicate(element)) return true;
    return false;
  }

  template <class List>
  static typename List::value_type FirstOneOrDef(const List* list) {
    return IsNullOrEmpty(list) ? typename List::value_type{} : list->front();
  }
  template <class List>
  static typename List::value_type FirstOneOrDef(const List& list) {
    return FirstOneOrDef(&list);
  }
  template <class List>
  static typename List::value_type LastOneOrDef(const List* list) {
    return IsNullOrEmpty(list) ? typename List::value_type{} : list->back();
  }
  template <class List>
  static typename List::value_type LastOneOrDef(const List& list) {
    return LastOneOrDef(&list);
  }
};

}  // namespace mavo::sdk::framework
