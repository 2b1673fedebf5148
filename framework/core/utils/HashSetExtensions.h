#pragma once
// Lower-casing the members of a text set in the invariant culture (simple Unicode case mapping
// over UTF-8), for case-blind look-ups of configured names.
#include <string>
#include <string_view>
#include <utility>

namespace mavo::sdk::framework {

class HashSetExtensions {
 public:
  static std::string ToLowerInvariant(std::string_view text);

  // A new set of the members lower-cased, with the same comparer.
  template <class Set>
  static Set ToLowerCase(const Set& set) {
    Set lowered = EmptyLike(set);
    for (const auto& member : set) lowered.insert(ToLowerInvariant(member));
    return lowered;
  }
  template <class Set>
  static Set ToLowerCase(const Set* set) {
    return set ? ToLowerCase(*set) : Set();
  }
  // Empties the set, then adds back each member lower-cased.
  template <class Set>
  static void ToLowerCaseInPlace(Set& set) {
    Set members = std::move(set);
    set = EmptyLike(members);
    for (const auto& member : members) set.insert(ToLowerInvariant(member));
  }

 private:
  template <class Set>
  static Set EmptyLike(const Set& set) {
    if constexpr (requires { set.hash_function(); }) {
      return Set(0, set.hash_function(), set.key_eq());
    } else {
      return Set(set.key_comp());
    }
  }
};

}  // namespace mavo::sdk::framework
