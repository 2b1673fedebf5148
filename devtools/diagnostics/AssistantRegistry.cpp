/*
 * Holds each page descriptor in two containers that share ownership: a map for lookup by id and a
 * vector kept sorted for display. Registration checks first and then fills both, so a refused
 * entry changes neither. Visibility is not stored but asked of each descriptor on every
 * enumeration.
 */
#include "devtools/diagnostics/AssistantRegistry.h"

#include <algorithm>
#include <stdexcept>

#include "uikit/UIToolkit/UIToolkitElementUtils.h"

namespace devtools {

using mavo::ui::toolkit::ArgumentError;
using mavo::ui::toolkit::ArgumentNullError;

void AssistantRegistry::RegisterEntry(DescriptorPtr entry) {
  if (!entry) throw ArgumentNullError("entry");
  if (_entriesById.count(entry->Id())) throw std::logic_error("Entry '" + entry->Id() + "' is already registered.");
  // Copies the pointer here because the next line moves it away.
  _entriesById.emplace(entry->Id(), entry);
  _entries.push_back(std::move(entry));
  // std::string compares bytes: UTF-8 byte order is code-point order, as UTF-16 unit order is
  // outside the surrogate range.
  std::stable_sort(_entries.begin(), _entries.end(), [](const DescriptorPtr& a, const DescriptorPtr& b) {
    // Order decides first, so 100 "Z" comes before 200 "A"; the title only breaks ties. With both
    // equal, the stable sort keeps registration order.
    if (a->Order() != b->Order()) return a->Order() < b->Order();
    return a->Title() < b->Title();
  });
}

void AssistantRegistry::RegisterEntries(const std::vector<DescriptorPtr>& entries) {
  // Entries are added one at a time: if one is refused, the exception leaves those before it
  // registered.
  for (const auto& e : entries) RegisterEntry(e);
}

AssistantRegistry::DescriptorPtr AssistantRegistry::TryGetEntry(const std::string& entryId) const {
  if (mavo::ui::toolkit::IsBlank(entryId)) throw ArgumentError("Entry id cannot be empty.", "entryId");
  auto it = _entriesById.find(entryId);
  return it == _entriesById.end() ? nullptr : it->second;
}

AssistantRegistry::DescriptorPtr AssistantRegistry::GetEntry(const std::string& entryId) const {
  if (auto found = TryGetEntry(entryId)) return found;
  throw std::out_of_range("Entry '" + entryId + "' is not registered.");
}

std::vector<AssistantRegistry::DescriptorPtr> AssistantRegistry::EnumerateVisibleEntries(
    const AssistantGateContext& context) const {
  std::vector<DescriptorPtr> visible;
  for (const auto& e : _entries)
    if (e->IsVisible(context)) visible.push_back(e);
  // The result keeps the sorted order, and its pointers stay valid whatever later happens to the
  // registry.
  return visible;
}

}  // namespace devtools
