#pragma once
// The panel's pages, by id (ordinal, case-sensitive) and in toolbox order: by order, then by
// title compared code unit by code unit ("B" before "a").
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devtools/diagnostics/AssistantEntryDescriptor.h"

namespace devtools {

class AssistantRegistry {
 public:
  using DescriptorPtr = std::shared_ptr<const AssistantEntryDescriptor>;

  // A second entry with the same id is refused ("Entry '<id>' is already registered.").
  void RegisterEntry(DescriptorPtr entry);
  void RegisterEntries(const std::vector<DescriptorPtr>& entries);
  // A blank id is refused ("Entry id cannot be empty."); null when none has it.
  DescriptorPtr TryGetEntry(const std::string& entryId) const;
  // As TryGetEntry; a missing id is an error ("Entry '<id>' is not registered.").
  DescriptorPtr GetEntry(const std::string& entryId) const;
  const std::vector<DescriptorPtr>& Entries() const { return _entries; }
  std::vector<DescriptorPtr> EnumerateVisibleEntries(const AssistantGateContext& context) const;

 private:
  std::vector<DescriptorPtr> _entries;
  std::map<std::string, DescriptorPtr> _entriesById;
};

}  // namespace devtools
