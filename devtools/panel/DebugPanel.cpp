/*
 * Keeps the registered option sources and turns their tables into sorted groups of rows, each with
 * the value last read. AddOptionContainer only marks the groups as outdated; Show rebuilds them,
 * subscribes to the sources and opens the view. Edits come back from the view by member name
 * through SetValue, Press and Increment, and changes announced by a source arrive in Reread, which
 * refreshes one row and its widget. Destroy drops groups and subscriptions together, so no handler
 * of an old build remains.
 */
#include "devtools/panel/DebugPanel.h"

#include <algorithm>

#include "devtools/panel/DebugPanelView.h"
#include "engine/core/ResetRegistry.h"

namespace devtools::panel {

namespace {

// Buttons and options without a getter read as empty text, so a row always holds some value.
OptionValue Read(const OptionEntry& entry) {
  if (entry.kind == OptionKind::Button || !entry.get) return std::string();
  return entry.get();
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { DebugPanel::Instance().Reset(); });

}  // namespace

DebugPanel& DebugPanel::Instance() {
  // Options objects unsubscribe from it at exit, so it is never destroyed.
  static auto* panel = new DebugPanel;
  return *panel;
}

// Null and already registered sources are ignored. Groups on display stay as they are until the
// next Show.
void DebugPanel::AddOptionContainer(std::shared_ptr<IOptionsSource> source) {
  if (!source || HasContainer(source.get())) return;
  _sources.push_back(std::move(source));
  _built = false;
}

bool DebugPanel::HasContainer(const IOptionsSource* source) const {
  return std::any_of(_sources.begin(), _sources.end(), [&](const auto& s) { return s.get() == source; });
}

void DebugPanel::Show() {
  if (!_built) {
    // Drops the subscriptions of the former build first; otherwise each change would be handled
    // twice.
    Destroy();
    struct Pending {
      OptionEntry entry;
      size_t order;
    };
    // The map sorts by name, so this list keeps the order in which the categories first appeared.
    std::vector<std::string> categories;
    std::map<std::string, std::vector<Pending>> byCategory;
    size_t order = 0;
    for (const auto& source : _sources) {
      for (OptionEntry& entry : source->Options()) {
        const std::string category = entry.category.empty() ? kDefaultGroup : entry.category;
        if (!byCategory.contains(category)) categories.push_back(category);
        byCategory[category].push_back({std::move(entry), order++});
      }
      // Subscribed before the rows are read below, so no change can slip in between the two. The
      // raw this is fine because the panel is never destroyed.
      _unsubscribe.push_back(source->SubscribeChanges([this](const std::string& member) { Reread(member); }));
    }
    // The default group closes the list, whichever table brought it first.
    if (auto d = std::find(categories.begin(), categories.end(), kDefaultGroup); d != categories.end())
      std::rotate(d, d + 1, categories.end());
    for (const std::string& category : categories) {
      std::vector<Pending>& pending = byCategory[category];
      // A missing priority counts as 0, so -1 goes before such options and 5 after them. The
      // stable sort keeps table order among equals.
      std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) {
        return a.entry.sort.value_or(0) < b.entry.sort.value_or(0);
      });
      Group group{category, {}};
      for (Pending& p : pending) {
        Row row{std::move(p.entry), std::string(), 0};
        row.value = Read(row.entry);
        row.reads = 1;
        group.rows.push_back(std::move(row));
      }
      _groups.push_back(std::move(group));
    }
    _built = true;
  }
  // Set after the build, because Destroy clears it.
  _visible = true;
  DebugPanelView::Instance().Open(*this);
}

void DebugPanel::Hide() {
  _visible = false;
  DebugPanelView::Instance().Close();
}

void DebugPanel::Destroy() {
  for (auto& unsubscribe : _unsubscribe)
    if (unsubscribe) unsubscribe();
  _unsubscribe.clear();
  _groups.clear();
  _visible = false;
  _built = false;
  DebugPanelView::Instance().Close();
}

// The first match in display order wins if two sources use the same member name.
DebugPanel::Row* DebugPanel::FindRow(const std::string& member) {
  for (Group& group : _groups)
    for (Row& row : group.rows)
      if (row.entry.member == member) return &row;
  return nullptr;
}

const DebugPanel::Row* DebugPanel::Find(const std::string& member) const {
  return const_cast<DebugPanel*>(this)->FindRow(member);
}

void DebugPanel::Reread(const std::string& member) {
  if (Row* row = FindRow(member)) {
    row->value = Read(row->entry);
    ++row->reads;
    DebugPanelView::Instance().UpdateRow(*row);
  }
}

// The row is looked up again for the re-read, by name, so the stored value is what the getter
// returns and not what was passed in.
bool DebugPanel::SetValue(const std::string& member, const OptionValue& value) {
  Row* row = FindRow(member);
  if (!row || !row->entry.set || row->entry.kind == OptionKind::Button || row->entry.kind == OptionKind::ReadOnly)
    return false;
  row->entry.set(value);
  // Options that announce nothing still show their new value.
  Reread(member);
  return true;
}

bool DebugPanel::Press(const std::string& member) {
  Row* row = FindRow(member);
  if (!row || row->entry.kind != OptionKind::Button || !row->entry.action) return false;
  auto action = row->entry.action;  // the action may rebuild the rows
  action();
  return true;
}

// Works from the value last read, and the getter of an enumeration or a number must deliver a
// double, or std::get throws.
bool DebugPanel::Increment(const std::string& member, int direction) {
  Row* row = FindRow(member);
  if (!row) return false;
  if (row->entry.kind == OptionKind::Enum) {
    const int count = static_cast<int>(row->entry.choices.size());
    if (count == 0) return false;
    const int current = static_cast<int>(std::get<double>(row->value));
    // Wraps both ways: with 3 choices, one step down from 0 gives (-1 + 3) % 3 = 2, and one step
    // up from 2 gives 0.
    return SetValue(member, static_cast<double>(((current + direction) % count + count) % count));
  }
  if (row->entry.kind != OptionKind::Number) return false;
  const double step = row->entry.step.value_or(1.0);
  return SetValue(member, std::get<double>(row->value) + direction * step);
}

// Unsubscribes while the sources are still held, then lets go of them.
void DebugPanel::Reset() {
  Destroy();
  _sources.clear();
}

}  // namespace devtools::panel
